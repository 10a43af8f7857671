#pragma once

class QWidget;

namespace lw {

// Gives every control under `root` that namedControls() (ui/FieldCatalogue.h) lists the name the
// window shows for it as its accessible name, so that a screen reader says "開始価格" and not
// "text"; an editable drop-down list's line edit gets it too. A box with a label is the label's
// buddy in the .ui file, so that it is also "labelled by" it (on Linux a screen reader names a
// drop-down list that way: Qt gives it its text as name). Controls made under `root` afterwards
// need another call.
void nameFieldControls(QWidget* root);

// Names what shows no words of its own, `root` included: the row buttons ▲ ▼ ("項目を上へ",
// "項目を下へ"), the options dialog ("オプション"; its caption stays the program's), and gives each
// row's include box a tooltip that says what it does.
void nameUnwordedControls(QWidget* root);

// Gives the buddy of every label under `root` the label's text as its accessible name, without
// the access key's "&" and without a closing "：" or ":".
void nameAfterLabels(QWidget* root);

} // namespace lw
