#pragma once

#include <QStringList>

namespace lw {

// The seven fixed lists of the drop-downs, by ChoiceIndex. Constant for the whole run.
const QStringList& choiceList(int index);

// Whether `position` is a valid state of list `index`: a position in the list, or NoChoice.
bool isValidChoice(int index, int position);

} // namespace lw
