#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace lw {

// An element of a page as a form profile names it: by its name, its id or its label text (the
// text of a <label> for it, its aria-label, or the text of a link or button), and which one when
// several answer: the one at `position` (0 the first), or with ShownOne the first that is enabled
// and shown.
struct ElementLookup {
    enum class By { Name, Id, Label };
    static constexpr int ShownOne = -1;

    By by = By::Name;
    QString key;
    int position = 0;

    bool operator==(const ElementLookup&) const = default;
};

// What a row does with its element: the closed set of a profile's actions. None runs a script of
// the profile's own, and none submits or navigates.
enum class ProfileAction {
    Value,      // sets the element's value as typing would
    Option,     // chooses the option of a list whose value is the row's value
    OptionText, // chooses the option of a list whose shown text is the row's value
    Tick,       // ticks a check box when the field is ticked, else unticks it
    Radio,      // chooses a radio button: the one whose value is the row's value, or for a button
                // pair without a map the one at the position of the pair's selected button
    Click,      // clicks the element (a switch the page shows), once
    Editor,     // fills an editor's HTML box, clicking its switch first when the box is not shown
    Files,      // gives the listing's local image files to a file input
};

// One row of a profile: which listing field fills which element, and how.
struct ProfileRow {
    QString field; // a field id (model/FillFields.h); empty for a Click made always (a flag's
                   // Click is made only when the flag is ticked)
    ElementLookup element;
    ProfileAction action = ProfileAction::Value;
    bool byPosition = false; // the value is the choice's position plus `offset`, as decimal text
    int offset = 0;
    bool ifSet = false; // written only when the value is not empty (else an empty text is written too)
    QString map;        // the profile's map the value goes through; empty for none
    QString report;     // the name the report gives the row; empty: the window's name for the field
    std::optional<ElementLookup> switchElement; // Editor: the switch to the HTML box
    // The row applies only when field `whenField` (through map `whenMap`) has the value `whenIs`.
    QString whenField;
    QString whenMap;
    QString whenIs;
};

// A page's form as Paste fills it: its name, the elements a page must hold for it to apply, its
// rows in the order of the writes, and the maps of its rows' values.
struct FormProfile {
    QString name;  // "classic", "today", or a file's own
    QString title; // the name the seller sees ("今日のフォーム")
    QList<ElementLookup> signature;
    QList<ProfileRow> rows;
    QHash<QString, QHash<QString, QString>> maps;
    QString source; // the file it was read from; empty for a built-in
};

// A profile file that could not be taken: the file, the row (from 1; 0 for the file as a whole) and
// why, in Japanese.
struct ProfileProblem {
    QString file;
    int row = 0;
    QString reason;
};

// The profile a JSON text holds, checked against the one schema: "version" 1, "name", "title",
// "signature" (elements), "rows", optional "maps". Each element is an object with exactly one of
// "name", "id", "label" and an optional "which" ("shown" or a position). A row has "action" (one of
// value, option, optionText, tick, radio, click, editor, files), "element", and, but for a click, a
// known "field"; optional "value" ("text" or "position"), "offset", "map" (a map of the profile),
// "report", "switch" (an editor's), "when" ({"field", "map", "is"}). Any other key, a key of the
// wrong type, an unknown field or map or an action that does not suit its field is refused with
// the row it is in. Pure.
struct ProfileParse {
    std::optional<FormProfile> profile;
    ProfileProblem problem;
};
ProfileParse parseFormProfile(const QByteArray& json, const QString& source);

// The profiles built in: "today" (the site's input page of today) first, then "classic" (the form
// the program was first written for, its 42 rows).
const QList<FormProfile>& builtInProfiles();
// The built-in profile of that name; nullptr for none.
const FormProfile* builtInProfile(QStringView name);

// The profiles Paste tries, in order, and the files it could not take.
struct LoadedProfiles {
    QList<FormProfile> profiles;
    QList<ProfileProblem> problems;
};

// The built-in profiles, each replaced by a file of its name in `folder` ("*.json"), and the
// folder's other profiles before them, in the order of their file names. A file that cannot be
// read or does not pass the schema is left out (a built-in it would replace stays) and named in
// `problems`. A missing folder gives the built-ins. Reads the folder afresh at every call.
LoadedProfiles loadFormProfiles(const QString& folder);

} // namespace lw
