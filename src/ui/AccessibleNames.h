#pragma once

class QWidget;

namespace lw {

// Gives every control under `root` that fieldNames() (model/FieldNames.h) names that name as its
// accessible name, so that a screen reader says "開始価格" and not "text"; an editable drop-down
// list's line edit gets it too. A control with a label of its own becomes the label's buddy, so
// that it is also "labelled by" it (on Linux a screen reader names a drop-down list that way:
// Qt gives it its text as name). Controls made under `root` afterwards need another call.
void nameFieldControls(QWidget* root);

// Gives the buddy of every label under `root` the label's text as its accessible name, without
// the access key's "&" and without a closing "：" or ":".
void nameAfterLabels(QWidget* root);

} // namespace lw
