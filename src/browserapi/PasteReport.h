#pragma once

#include <QString>
#include <QStringList>

namespace lw {

// What one Paste did to the auction form, row by row of the fill table, for the window to show.
struct PasteReport {
    bool formFound = false;  // a window's page held the form, and that window was filled
    QString windowTitle;     // the filled window's page title, its address when it has none
    int windowsLookedAt = 0; // windows looked at for the form, the filled one included
    int rows = 0;            // rows of the fill table that were tried (all of them when formFound)
    int filled = 0;          // rows whose every write took effect
    QStringList missed;      // the window's control keys of the other rows, in table order
};

} // namespace lw
