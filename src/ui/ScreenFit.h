#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

class QMainWindow;

namespace lw {

// A fixed-size window larger than the room its screen gives it (a large scale factor on a small
// screen: 521 x 503 pixels at QT_SCALE_FACTOR=2 on 1280 x 800 need 1042 x 1006). Its client area
// then goes into a scroll area as large as the room allows, so that the title bar, the menu bar,
// the status line and the frame stay on the screen and every control can be scrolled to; the
// window keeps the seller's scale (a smaller one would make the text too small to read) and stays
// of fixed size. A window that fits is left as it is.
class ScreenFit {
public:
    // The client's size for a window whose client needs `client` pixels, to which the window adds
    // `chrome` (menu bar and status line) and the window system `frame`, in an available area of
    // `room`: nullopt when the whole window fits, else the largest size that fits, with room for a
    // scroll bar of `scrollBar` pixels on each side that scrolls. Pure.
    static std::optional<QSize> scrolledClientSize(QSize client, QSize chrome, QMargins frame, QSize room,
                                                   int scrollBar);

    // Fits `window` (a QMainWindow whose central widget has a fixed size) into the available area
    // of its screen with `frame` (the margins the window system adds; before the window is framed,
    // an estimate): puts the central widget into a scroll area the first time it is needed, and
    // sizes the scroll area. Then moves the window frame inside the available area when it would
    // pass its top or left edge. Returns whether the client is scrolled.
    static bool fit(QMainWindow& window, QMargins frame);

    // The available area of the screen `window` is on (the primary screen before it is shown).
    static QRect room(const QMainWindow& window);
};

} // namespace lw
