#pragma once

#include <QProxyStyle>

namespace lw {

// The application's style with no picture for the menu bar's overflow arrow: the window's menu bar
// always has room for its menus, so the arrow is never shown, and its picture (read from image
// files for several sizes whenever a menu bar is made) costs start-up time for nothing. Every
// other drawing is the base style's.
class MenuArrowStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    // Makes the application's style one of these, over the style it has; does nothing when it
    // is one already. Call before the first menu bar is made.
    static void install();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace lw
