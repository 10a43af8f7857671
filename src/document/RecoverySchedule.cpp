/*
 * Merges bursts of changes into single due() signals with two one-shot timers, whichever runs out
 * first.
 */
#include "document/RecoverySchedule.h"

namespace lw {

RecoverySchedule::RecoverySchedule(QObject* parent)
    : QObject(parent) {
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(Quiet);
    m_longest.setSingleShot(true);
    m_longest.setInterval(Longest);
    connect(&m_quiet, &QTimer::timeout, this, &RecoverySchedule::fire);
    connect(&m_longest, &QTimer::timeout, this, &RecoverySchedule::fire);
}

void RecoverySchedule::changed() {
    m_quiet.start();
    // Not restarted while running: with a change every second, the quiet timer never ends and this
    // one fires after ten.
    if (!m_longest.isActive())
        m_longest.start();
}

void RecoverySchedule::stop() {
    m_quiet.stop();
    m_longest.stop();
}

void RecoverySchedule::fire() {
    stop();
    Q_EMIT due();
}

} // namespace lw
