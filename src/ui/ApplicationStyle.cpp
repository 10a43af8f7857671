/*
 * Answers one icon request, the horizontal extension arrow, from an SVG resource and passes every
 * other request to the proxied style.
 */
#include "ui/ApplicationStyle.h"

#include <QIcon>

using namespace Qt::StringLiterals;

namespace lw {

QIcon ApplicationStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                     const QWidget* widget) const {
    if (standardIcon == SP_ToolBarHorizontalExtensionButton)
        return QIcon(u":/icons/extension.svg"_s);
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

} // namespace lw
