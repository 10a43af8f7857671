#include "ui/AccessibleNames.h"

#include "ui/FieldCatalogue.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace lw {

void nameFieldControls(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->objectName().isEmpty() || !widget->accessibleName().isEmpty())
            continue;
        if (!isNamedControl(widget->objectName()))
            continue;
        const QString name = shownName(widget);
        widget->setAccessibleName(name);
        if (auto* list = qobject_cast<QComboBox*>(widget); list && list->lineEdit())
            list->lineEdit()->setAccessibleName(name);
    }
}

void nameAfterLabels(QWidget* root) {
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (QWidget* buddy = label->buddy())
            buddy->setAccessibleName(captionOf(label));
    }
}

} // namespace lw
