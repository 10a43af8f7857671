/*
 * Picks the partner of a moved row and exchanges their contents. The -1 from rowPartner() can go
 * straight into exchangeRows(), which ignores it.
 */
#include "model/RowMoves.h"

#include <utility>

namespace lw {

int rowPartner(int row, RowDirection direction) {
    constexpr int last = Listing::RowCount - 1;
    if (row < 0 || row > last)
        return -1;
    if (direction == RowDirection::Up)
        return row == 0 ? last : row - 1;
    return row == last ? 0 : row + 1;
}

void exchangeRows(Listing& listing, int a, int b) {
    if (a < 0 || b < 0 || a >= Listing::RowCount || b >= Listing::RowCount)
        return;
    ItemRow& first = listing.rows[std::size_t(a)];
    ItemRow& second = listing.rows[std::size_t(b)];
    // Swapped field by field, since swapping whole rows would move the colours too.
    std::swap(first.label, second.label);
    std::swap(first.body, second.body);
    std::swap(first.included, second.included);
}

} // namespace lw
