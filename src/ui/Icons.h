#pragma once

#include <QIcon>
#include <QString>

namespace lw::Icons {

// The picture of an SVG file drawn in the palette's button-text colour (its disabled colour for a
// disabled button), so that a one-colour picture stays readable on light and dark palettes alike.
// `path` names a file of the program's resources (":/icons/bold.svg").
QIcon inButtonText(const QString& path);

} // namespace lw::Icons
