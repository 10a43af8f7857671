/*
 * Folds one stored button state into a pair; deselecting the unselected button changes nothing.
 */
#include "model/Listing.h"

namespace lw {

int applyOptionButton(int pair, int button, bool selected) {
    if (selected)
        return button;
    return pair == button ? NoOption : pair;
}

} // namespace lw
