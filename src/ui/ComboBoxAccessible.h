#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace lw {

// What a screen reader is told about a drop-down list: named by its accessible name (the label's
// text) when it has one, its text as the value. Qt on Linux names a drop-down list by its current
// text ("北海道"), which says nothing of what the list is for ("都道府県").
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* box);

    // Makes every drop-down list of the program use this interface; once per process.
    static void install();

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QComboBox* box() const;
};

} // namespace lw
