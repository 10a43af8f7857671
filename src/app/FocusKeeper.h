#pragma once

#include "browserapi/BrowserCommand.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>

class QGuiApplication;
class QWindow;

namespace lw {

// Keeps the keyboard focus in the program's window while a browser command runs, where the seller
// still looks at that window: during a Paste or the form check (restoring a minimised browser
// window makes some window managers, openbox, give that window the focus), and during Preview, the
// booth page and the home page while the window stays on top (常に手前に表示): the browser window
// then opens behind it, yet the window manager gives it the keyboard, and what the seller types
// would go to a window they do not see. Without top-most mode the browser window comes in front
// and keeps the keyboard, as the seller sees it. It watches from the command's start until a moment
// after its end, and only takes back a focus that left for another program; when the program had
// no focus as the command started, it does nothing.
class FocusKeeper : public QObject {
    Q_OBJECT

public:
    FocusKeeper();

    void commandStarted(BrowserCommand command);
    void commandEnded();

private:
    static constexpr int GraceMs = 1500;

    void focusChanged(QWindow* now);

    QGuiApplication* m_application = nullptr;
    QPointer<QWindow> m_window;
    QDeadlineTimer m_grace{0};
};

} // namespace lw
