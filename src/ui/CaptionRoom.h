#pragma once

#include <QString>

namespace lw {

// The width (in the window's own pixels) a fixed-size window needs for the window system to show
// `caption` whole beside its close box: on Windows from the system's caption font and title-bar
// button width; 0 elsewhere, where the window manager draws the caption in its own way.
int captionRoom(const QString& caption);

} // namespace lw
