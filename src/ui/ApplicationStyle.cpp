#include "ui/ApplicationStyle.h"

#include "ui/Icons.h"

namespace lw {

ApplicationStyle::ApplicationStyle() = default;

QIcon ApplicationStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                     const QWidget* widget) const {
    switch (standardIcon) {
    case SP_ToolBarHorizontalExtensionButton:
        return Icons::extensionArrow(Qt::Horizontal);
    case SP_ToolBarVerticalExtensionButton:
        return Icons::extensionArrow(Qt::Vertical);
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

} // namespace lw
