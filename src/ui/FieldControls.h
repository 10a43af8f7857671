#pragma once

#include <QString>

namespace lw {

// The key of the window's control that shows listing field `id` (a field id as the Paste report
// names it: "title", "prefecture", "shipNekoposu", "imageFile"), or of its control array ("Option2":
// both buttons, "Text2": the bodies); empty for a field no control shows (a derived value such as
// "closingDate"). The one place that ties field ids to control keys.
QString controlKeyOfField(const QString& id);

} // namespace lw
