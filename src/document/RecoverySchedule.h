#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace lw {

// When the recovery copy is written while the seller types: once the changes have stopped for a
// moment (Quiet), and while they go on at the latest Longest after the first change not in a copy
// yet, so that slow steady typing is kept too.
class RecoverySchedule : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds Quiet{1500};
    static constexpr std::chrono::milliseconds Longest{10000};

    explicit RecoverySchedule(QObject* parent = nullptr);

    // A change not in the copy yet.
    void changed();
    // Nothing to write (saved, or no change left): no due() until the next change.
    void stop();

Q_SIGNALS:
    // Time to write the copy; the schedule starts over with the next change.
    void due();

private:
    void fire();

    QTimer m_quiet;
    QTimer m_longest;
};

} // namespace lw
