/*
 * Gives the controls of a window accessible names and tooltips by walking the object tree under a
 * root widget. Two of the passes recognise controls by object name and keep an accessible name
 * already set; the third follows the buddy links of labels and replaces it. Controls created after
 * a pass are not covered by it.
 */
#include "ui/AccessibleNames.h"

#include "ui/FieldCatalogue.h"

#include <QCheckBox>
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
        // In an editable drop-down list the line edit inside takes the typing, so it needs the
        // name as well.
        if (auto* list = qobject_cast<QComboBox*>(widget); list && list->lineEdit())
            list->lineEdit()->setAccessibleName(name);
    }
}

void nameUnwordedControls(QWidget* root) {
    struct Name {
        QStringView control;
        QStringView name;
    };
    static constexpr Name Names[] = {
        {u"Command3_0", u"項目を上へ"},
        {u"Command3_1", u"項目を下へ"},
        {u"OptionsDialog", u"オプション"},
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren() leaves out the root itself, which may be the options dialog named in the
    // table.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        const QString key = widget->objectName();
        for (const Name& row : Names) {
            if (key == row.control && widget->accessibleName().isEmpty())
                widget->setAccessibleName(row.name.toString());
        }
        // A row's include box: "Check1_n".
        if (key.startsWith(u"Check1_"_s) && qobject_cast<QCheckBox*>(widget) && widget->toolTip().isEmpty()) {
            bool isNumber = false;
            // "Check1_" has seven characters, so "Check1_0" gives row 0 and the tooltip counts it
            // as 項目1.
            const int row = key.mid(7).toInt(&isNumber);
            // Boxes of the options dialog can match the same name pattern but are not table rows,
            // so they get no tooltip here.
            if (isNumber && widget->window() != widget && !widget->window()->inherits("lw::OptionsDialog"))
                widget->setToolTip(u"項目%1 を説明に入れる"_s.arg(row + 1));
        }
    }
}

void nameAfterLabels(QWidget* root) {
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (QWidget* buddy = label->buddy())
            buddy->setAccessibleName(captionOf(label));
    }
}

} // namespace lw
