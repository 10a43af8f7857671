#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>

class QGuiApplication;
class QWindow;

namespace lw {

// Keeps the keyboard focus in the program's window while a Paste runs: restoring a minimised
// browser window makes some window managers (openbox) give that window the focus, which the
// window that had it when the Paste started takes back. It watches from then until a moment
// after the Paste has ended, and only takes back a focus that left for another program; when the
// program had no focus as the Paste started, it does nothing.
class FocusKeeper : public QObject {
    Q_OBJECT

public:
    FocusKeeper();

    void pasteStarted();
    void pasteEnded();

private:
    static constexpr int GraceMs = 1500;

    void focusChanged(QWindow* now);

    QGuiApplication* m_application = nullptr;
    QPointer<QWindow> m_window;
    QDeadlineTimer m_grace{0};
};

} // namespace lw
