// The baseline of the start-up benchmark: a bare Qt window with one label, which prints its
// resident memory and quits as soon as it is exposed, exactly as lotwright does with
// LOTWRIGHT_EXIT_WHEN_SHOWN=1.
#include "app/ExitWhenShown.h"

#include <QApplication>
#include <QLabel>
#include <QWindow>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(u"Lotwright"_s);
    label.winId();
    lw::ExitWhenShown exitWhenShown;
    label.windowHandle()->installEventFilter(&exitWhenShown);
    label.show();
    return app.exec();
}
