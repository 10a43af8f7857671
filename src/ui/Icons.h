#pragma once

#include <QIcon>
#include <QString>

namespace lw::Icons {

// The picture of an SVG file drawn in the palette's button-text colour (its disabled colour for a
// disabled button), so that a one-colour picture stays readable on light and dark palettes alike.
// `path` names a file of the program's resources (":/icons/bold.svg"). The file is read when the
// picture is first drawn.
QIcon inButtonText(const QString& path);

// The picture of an image file as QIcon(path) gives it, read only when it is first drawn or asked
// about: making it loads nothing (for an SVG file, not the SVG engine), so start-up does not wait
// for a picture that is drawn later.
QIcon whenUsed(const QString& path);

} // namespace lw::Icons
