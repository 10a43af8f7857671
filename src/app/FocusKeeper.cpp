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

void FocusKeeper::pasteStarted() {
    m_window = m_application ? QGuiApplication::focusWindow() : nullptr;
    m_grace = QDeadlineTimer::Forever;
}

void FocusKeeper::pasteEnded() {
    m_grace = QDeadlineTimer(GraceMs);
}

void FocusKeeper::focusChanged(QWindow* now) {
    if (now != nullptr || !m_window || m_grace.hasExpired())
        return;
    m_window->requestActivate();
}

} // namespace lw
