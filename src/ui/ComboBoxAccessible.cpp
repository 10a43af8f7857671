/*
 * Supplies Qt's accessibility layer with its own interface for combo boxes. Once install() has
 * registered the factory, Qt calls it with a class name and an object, and text() and the actions
 * then read the live box at each query.
 */
#include "ui/ComboBoxAccessible.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

QAccessibleInterface* comboBoxFactory(const QString& className, QObject* object) {
    // Null leaves the object to Qt's other factories.
    if (className != u"QComboBox"_s)
        return nullptr;
    auto* box = qobject_cast<QComboBox*>(object);
    return box ? new ComboBoxAccessible(box) : nullptr;
}

} // namespace

ComboBoxAccessible::ComboBoxAccessible(QComboBox* box)
    : QAccessibleWidget(box, QAccessible::ComboBox) {}

void ComboBoxAccessible::install() {
    // The static's initialiser runs once, so repeated calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(comboBoxFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QComboBox* ComboBoxAccessible::box() const {
    // The cast holds because the constructor accepts only a QComboBox.
    return static_cast<QComboBox*>(widget());
}

QString ComboBoxAccessible::text(QAccessible::Text t) const {
    const QString shown = box()->lineEdit() ? box()->lineEdit()->text() : box()->currentText();
    switch (t) {
    case QAccessible::Name:
        // Without an accessible name, a box showing "北海道" gives "北海道" as both name and value.
        return box()->accessibleName().isEmpty() ? shown : box()->accessibleName();
    case QAccessible::Value:
        return shown;
    default:
        return QAccessibleWidget::text(t);
    }
}

QStringList ComboBoxAccessible::actionNames() const {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
}

void ComboBoxAccessible::doAction(const QString& actionName) {
    if (actionName == showMenuAction())
        box()->showPopup();
    else
        QAccessibleWidget::doAction(actionName);
}

} // namespace lw
