#pragma once

#include <QColor>

namespace lw {

// Colour contrast as the accessibility guidelines measure it: the ratio of the relative
// luminances, 1 (the same) to 21 (black on white). Text needs at least 4.5.
namespace Contrast {

inline constexpr double ForText = 4.5;

double ratio(const QColor& a, const QColor& b);
// Black or white, whichever reads better on `background`.
QColor readableTextOn(const QColor& background);
// A red for warnings that reaches ForText on `background`: the darkest red that does on a light
// background, the lightest on a dark one; `background`'s opposite when no red can.
QColor warningOn(const QColor& background);

} // namespace Contrast
} // namespace lw
