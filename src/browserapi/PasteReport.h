#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lw {

// A local photo that Paste did not give to the page, and why.
struct RefusedPhoto {
    enum class Why { Missing, NotAnImage, OverTen };
    QString path;
    Why why = Why::Missing;
};

// What one Paste (or one look at the form) did, row by row of the profile the page matched, for
// the window to show. Rows are named by their listing field ids ("title", "imageUrl[2]"), with the
// profile's own name for a row where it has one.
struct PasteReport {
    bool formFound = false;  // a window's page matched a profile, and that window was filled
    bool checkOnly = false;  // the page was looked at, not filled
    QString profileTitle;    // the matched profile's name for the seller ("今日のフォーム")
    QString windowTitle;     // the filled window's page title, its address when it has none
    QString pageUrl;         // the filled window's address
    int windowsLookedAt = 0; // windows looked at for the form, the filled one included
    int rows = 0;            // rows of the profile that were tried (all that apply to the listing)
    int filled = 0;          // rows whose element is on the page and whose every write took effect
    QStringList missed;      // the field ids of the other rows, in the profile's order
    QStringList missedNames; // the profile's names of those rows (empty where it gives none)
    QStringList absent;      // the field ids of the rows whose element is not on the page
    QStringList uncovered;   // the names of the form's controls that no row of the profile covers
    int photosGiven = 0;     // local photos given to the page's file input
    QList<RefusedPhoto> photosRefused;
    QString categoryFromPage;    // the category id of the page's address, for a listing without one
    QStringList profileProblems; // the profile files (and rows) that could not be taken, why
};

} // namespace lw
