#pragma once

#include <QComboBox>

namespace lw {

// An editable combo box that makes its drop-down list and its completer only when they are first
// needed: the list when it is shown (or its view asked for), the completer when the box or its
// line edit first gets focus, a key, input-method text, a drop or a context menu. Neither is
// needed to show the window. From then on typing, the completer (inline, case-insensitive, over
// the items), the items and the list behave as in a QComboBox made editable with
// setEditable(true). No Q_OBJECT: to the window and its tests it is a QComboBox.
class ChoiceBox : public QComboBox {
public:
    explicit ChoiceBox(QWidget* parent = nullptr);

    // Appends `items` and leaves none chosen: addItems() followed by setCurrentIndex(-1), but
    // without putting the first item into the edit box and taking it out again on the way.
    void setChoices(const QStringList& items);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureCompleter();

    bool m_completerMade = false;
};

} // namespace lw
