#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace lw {

// For the start-up benchmark: once the watched window is first exposed, prints "shown" on
// standard output, and "painted" once that expose has been handled (the window system's expose
// paints the first frame before the event loop turns again); a quarter of a second later, when
// the window is idle, prints the process's resident memory ("VmRSS: … kB", then its parts
// "RssAnon:" and "RssFile:") and ends the event loop. Shared by the window program (with
// LOTWRIGHT_EXIT_WHEN_SHOWN=1) and the bare window it is measured against, so both stop the clock
// and measure the idle window the same way.
class ExitWhenShown : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed() && !m_shown) {
            m_shown = true;
            std::printf("shown\n");
            std::fflush(stdout);
            QTimer::singleShot(0, this, [] {
                std::printf("painted\n");
                std::fflush(stdout);
            });
            QTimer::singleShot(250, this, &ExitWhenShown::reportIdle);
        }
        return false;
    }

private:
    void reportIdle() {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmRSS:") || line.startsWith("RssAnon:") || line.startsWith("RssFile:"))
                    std::printf("%s\n", line.constData());
            }
        }
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    bool m_shown = false;
};

} // namespace lw
