/*
 * Settles which radio buttons the Tab key stops at and which ones the arrow keys move between. The
 * page buttons share one exclusive group, while each option pair has its focus policies set again
 * after every toggle.
 */
#include "ui/KeyboardGroups.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace lw {

namespace {

void setTabStop(QRadioButton* button, bool stop) {
    const Qt::FocusPolicy policy = stop ? Qt::StrongFocus : Qt::ClickFocus;
    if (button->focusPolicy() != policy)
        button->setFocusPolicy(policy);
}

// The second button is the stop only when it alone is checked; with neither or both checked the
// stop is the first.
void settlePair(QRadioButton* first, QRadioButton* second) {
    const bool secondStops = second->isChecked() && !first->isChecked();
    setTabStop(first, !secondStops);
    setTabStop(second, secondStops);
}

} // namespace

KeyboardGroups::KeyboardGroups(const QList<QRadioButton*>& pages, QObject* parent)
    : QObject(parent) {
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QRadioButton* button : pages)
        group->addButton(button);
}

void KeyboardGroups::followPair(QRadioButton* first, QRadioButton* second) {
    const auto settle = [first, second] {
        settlePair(first, second);
    };
    // Queued: Qt moves the Tab stop itself while a button changes; this has the last word.
    for (QRadioButton* button : {first, second})
        connect(button, &QRadioButton::toggled, this, settle, Qt::QueuedConnection);
    // Settled once directly, since the queued calls come only after a later toggle.
    settle();
}

} // namespace lw
