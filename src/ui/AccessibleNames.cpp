#include "ui/AccessibleNames.h"

#include "model/FieldNames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace lw {

void nameFieldControls(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->objectName().isEmpty())
            continue;
        const int order = fieldOrder(widget->objectName());
        if (order < 0 || !widget->accessibleName().isEmpty())
            continue;
        const FieldName& field = fieldNames()[order];
        widget->setAccessibleName(field.name);
        if (auto* list = qobject_cast<QComboBox*>(widget); list && list->lineEdit())
            list->lineEdit()->setAccessibleName(field.name);
        if (field.label.isEmpty())
            continue;
        if (auto* label = widget->parentWidget()->findChild<QLabel*>(field.label, Qt::FindDirectChildrenOnly))
            label->setBuddy(widget);
    }
}

void nameAfterLabels(QWidget* root) {
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        if (!buddy)
            continue;
        QString name = label->text();
        name.remove(u'&');
        while (name.endsWith(u'：') || name.endsWith(u':'))
            name.chop(1);
        buddy->setAccessibleName(name);
    }
}

} // namespace lw
