#pragma once

#include "model/Listing.h"

namespace lw {

enum class RowDirection { Up, Down };

// The row that row `row` exchanges with when moved: its neighbour, and at the ends of the table
// rows 0 and 14 exchange. Returns -1 for a row outside 0 … 14.
int rowPartner(int row, RowDirection direction);

// Exchanges caption, body and tick of rows `a` and `b`; the background colours stay with the
// positions. Rows outside 0 … 14 leave the listing unchanged.
void exchangeRows(Listing& listing, int a, int b);

} // namespace lw
