#include "ui/AccessibleNames.h"

#include "model/FieldNames.h"

#include <QLabel>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace lw {

void nameFieldControls(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->objectName().isEmpty())
            continue;
        const QString name = fieldName(widget->objectName());
        if (!name.isEmpty() && widget->accessibleName() != name)
            widget->setAccessibleName(name);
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
