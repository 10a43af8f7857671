// The baseline of the start-up benchmark: a bare Qt window with one label, which prints its
// resident memory and quits as soon as it is exposed, exactly as lotwright does with
// LOTWRIGHT_EXIT_WHEN_SHOWN=1. With LOTWRIGHT_BARE_JAPANESE=1 the label is Japanese, in the
// window program's font: the floor of any window that shows Japanese.
#include "app/ExitWhenShown.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWindow>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const bool japanese = qEnvironmentVariableIntValue("LOTWRIGHT_BARE_JAPANESE") == 1;
    if (japanese) {
        QFont font(u"Noto Sans CJK JP"_s);
        font.setPixelSize(12);
        font.setStretch(88);
        QApplication::setFont(font);
    }
    QLabel label(japanese ? u"出品リストのタイトル"_s : u"Lotwright"_s);
    label.winId();
    lw::ExitWhenShown exitWhenShown;
    label.windowHandle()->installEventFilter(&exitWhenShown);
    label.show();
    return app.exec();
}
