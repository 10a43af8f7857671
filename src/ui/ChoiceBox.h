#pragma once

#include <QComboBox>

namespace lw {

// An editable combo box that makes its drop-down list only when the list is first needed (shown,
// or its view asked for): the list, its view and their model connections are not needed to show
// the window. Typing, the completer, the items and the list behave as in a QComboBox made
// editable with setEditable(true). No Q_OBJECT: to the window and its tests it is a QComboBox.
class ChoiceBox : public QComboBox {
public:
    explicit ChoiceBox(QWidget* parent = nullptr);
};

} // namespace lw
