#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace lw {

// The Qt input module for a window started in `environment`, when the seller named none: Qt
// reads QT_IM_MODULE once, as its platform starts, and on X11 without it types no Japanese,
// however the desktop's input method is set up. A bare window manager's session often sets only
// XMODIFIERS, for X11's own input methods, so that is where the input method is taken from:
// "@im=ibus" gives "ibus" (Qt's own module), "@im=fcitx" (or "@im=fcitx5") gives "fcitx" (Fcitx
// 5's Qt 6 module). Gives the empty text, so that nothing is chosen, when QT_IM_MODULE is set (even
// to the empty text), when the platform in QT_QPA_PLATFORM is not xcb (another platform has input
// of its own), and for any other input method. Pure.
QString inputModuleFor(const QProcessEnvironment& environment);

} // namespace lw
