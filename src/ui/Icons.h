#pragma once

#include <QIcon>

namespace lw {

// The pictures the window shows, from the PNG renderings of the SVG drawings in icons/ (so
// that showing them needs no SVG engine at start-up). The drawings themselves stay available as
// ":/icons/<name>.svg".
namespace Icons {

// The program icon, 16 to 128 pixels.
QIcon program();

// The picture of markup button 0-3 (bold, italic, underline, centre); a null icon otherwise.
QIcon markupPicture(int button);

} // namespace Icons
} // namespace lw
