#pragma once

#include "browser/BrowserTypes.h"
#include "browserapi/PasteReport.h"
#include "model/FillFields.h"
#include "model/Listing.h"
#include "storage/FormProfile.h"

#include <QList>
#include <QString>

namespace lw {

// What a fill with one profile makes of a listing: the rows that apply to it (a row whose "when"
// does not hold is left out), the writes in the rows' order, and the local photos of its file row.
struct FillPlan {
    const FormProfile* profile = nullptr; // must outlive the plan
    QList<int> rows;                      // the profile's rows that apply, in order
    QList<ElementWrite> writes;           // ElementWrite::row: a place in `rows`
    int filesRow = -1;                    // the place in `rows` of the row that gives files; -1 none
    QStringList photos;                   // the files that row gives (at most ten, images all)
    QList<RefusedPhoto> refused;          // the files it does not give
};

// The plan of `profile` for `listing`. For each row, by its action:
// - value, option, optionText: one write of the field's text (a choice's shown item, a button
//   pair's selected button as "0"/"1", or with "value": "position" the choice's position plus the
//   row's offset), through the row's map; a value the map lacks gives no write, and with "ifSet" an
//   empty value gives none;
// - tick: unticked, then ticked when the flag is ticked (state 1);
// - radio: with a map (or a text field) the button whose value is the mapped value; else, for a
//   pair, the button at the selected button's position; nothing when none is selected;
// - click: one click (for a flag field only when it is ticked);
// - editor: one write of the text into the box, with the row's switch;
// - files: no write; the field's files checked here (a file that is missing or not an image, or
//   any past the tenth, is refused).
// The photos are checked on the disk (their type from their content); everything else is pure.
FillPlan fillPlan(const FormProfile& profile, const Listing& listing, const FillContext& context);

// The request for one fill call with `plans` as the candidates, in order; with `checkOnly` the page
// makes no write. Pure.
FillRequest fillRequest(const QList<FillPlan>& plans, bool checkOnly);

// The report of a fill by `plan`: a row is filled when its element is on the page and every write
// of it took effect (the files row: when its files were given, `filesGiven`); the others are
// missed, and among them those whose element is not there are absent. Sets formFound, the
// profile's title, rows, filled, missed, missedNames, absent, uncovered and the photos; the window
// and its title are the caller's. Pure.
PasteReport pasteReportOf(const FillPlan& plan, const WriteOutcomes& outcomes, bool filesGiven);

// The field id a report names a row by: the field, or for a row without one its element's key.
QString reportIdOf(const ProfileRow& row);

} // namespace lw
