// The baseline of the start-up benchmark: a bare Qt window with one label, which prints its
// resident memory and quits as soon as it is exposed, exactly as lotwright does with
// LOTWRIGHT_EXIT_WHEN_SHOWN=1.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class ExitWhenShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed()) {
            QFile status(u"/proc/self/status"_s);
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : status.readAll().split('\n')) {
                    if (line.startsWith("VmRSS:"))
                        std::printf("%s\n", line.constData());
                }
            }
            std::fflush(stdout);
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(u"Lotwright"_s);
    label.winId();
    ExitWhenShown exitWhenShown;
    label.windowHandle()->installEventFilter(&exitWhenShown);
    label.show();
    return app.exec();
}
