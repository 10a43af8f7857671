#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace lw::Icons {

// The sizes in pixels at which the picture `name` ("lotwright", "bold", …) is kept as PNG files in
// the program's resources (":/pictures/<name>-<size>.png", rendered from src/ui/icons/<name>.svg;
// tst_pictures holds them to the SVG files). Empty for a name that has none.
QList<int> pictureSizes(const QString& name);

// The picture `name` at each of its sizes up to `largest` pixels. Drawn from PNG files, so that no
// SVG renderer has to be loaded (there is none in the Windows build), and the window starts sooner.
QIcon picture(const QString& name, int largest = 256);

// The picture `name` drawn in the palette's button-text colour (its disabled colour for a
// disabled button), so that a one-colour picture stays readable on light and dark palettes alike.
// Its files are read when it is first drawn.
QIcon inButtonText(const QString& name);

// The program's icon for its windows: picture("lotwright") at 16 to 48 pixels, the sizes a window
// manager draws a window's icon at (the larger files are for the Windows program's icon file). Its
// files are read only when it is first drawn or asked about: making it reads nothing.
QIcon windowIcon();

} // namespace lw::Icons
