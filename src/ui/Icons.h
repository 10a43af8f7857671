#pragma once

#include <QIcon>

namespace lw {

// The pictures the window shows, painted in code at whatever size is asked for: showing them
// loads no image file, decoder or plugin at start-up. They are the drawings of icons/*.svg, which
// stay available as ":/icons/<name>.svg" for the desktop's file-type icon.
namespace Icons {

// The program icon (offered at 16 to 256 pixels).
QIcon program();

// The picture of markup button 0-3 (bold, italic, underline, centre), drawn in the palette's
// button-text colour; a null icon otherwise.
QIcon markupPicture(int button);

// The double arrow of a menu bar or tool bar that has more entries than room ("»" when
// horizontal, pointing down when vertical).
QIcon extensionArrow(Qt::Orientation orientation);

} // namespace Icons
} // namespace lw
