#pragma once

class QWidget;

namespace lw {

// Gives every control under `root` that fieldNames() (model/FieldNames.h) names that name as its
// accessible name, so that a screen reader says "開始価格" and not "text". Controls made under
// `root` afterwards need another call.
void nameFieldControls(QWidget* root);

// Gives the buddy of every label under `root` the label's text as its accessible name, without
// the access key's "&" and without a closing "：" or ":".
void nameAfterLabels(QWidget* root);

} // namespace lw
