/*
 * Asks for the focus back on behalf of the window that had it when a command started; the
 * application's focusWindowChanged signal drives this, and a deadline, unlimited while the command
 * runs, bounds it.
 */
#include "app/FocusKeeper.h"

#include <QGuiApplication>
#include <QWindow>

namespace lw {

FocusKeeper::FocusKeeper() {
    // None in a program without windows (the tests of the commands).
    m_application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (m_application)
        connect(m_application, &QGuiApplication::focusWindowChanged, this, &FocusKeeper::focusChanged);
}

void FocusKeeper::commandStarted(BrowserCommand command) {
    QWindow* focus = m_application ? QGuiApplication::focusWindow() : nullptr;
    const bool staysInFront = focus && focus->flags().testFlag(Qt::WindowStaysOnTopHint);
    const bool fillsTheForm = command == BrowserCommand::Paste || command == BrowserCommand::CheckForm;
    m_window = fillsTheForm || staysInFront ? focus : nullptr;
    m_grace = QDeadlineTimer::Forever;
}

void FocusKeeper::commandEnded() {
    m_grace = QDeadlineTimer(GraceMs);
}

void FocusKeeper::focusChanged(QWindow* now) {
    // A non-null window means the focus only moved within the program; m_window also reads null
    // once that window has been destroyed.
    if (now != nullptr || !m_window || m_grace.hasExpired())
        return;
    m_window->requestActivate();
}

} // namespace lw
