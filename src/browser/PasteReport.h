#pragma once

#include <QStringList>

namespace lw {

// What one Paste did to the auction form, row by row of the fill table, for the window to show.
struct PasteReport {
    bool formFound = false; // a target window was found and its document taken
    int rows = 0;           // rows of the fill table that were tried (all of them when formFound)
    int filled = 0;         // rows whose every write took effect
    QStringList missed;     // the window's Japanese names of the other rows, in table order
};

} // namespace lw
