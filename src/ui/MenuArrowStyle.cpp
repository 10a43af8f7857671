#include "ui/MenuArrowStyle.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

namespace lw {

void MenuArrowStyle::install() {
    if (qobject_cast<MenuArrowStyle*>(QApplication::style()))
        return;
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (!base)
        return; // a style that cannot be made again is left as it is
    QApplication::setStyle(new MenuArrowStyle(base));
}

QIcon MenuArrowStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                   const QWidget* widget) const {
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return QIcon();
    return QProxyStyle::standardIcon(icon, option, widget);
}

} // namespace lw
