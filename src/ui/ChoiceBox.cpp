#include "ui/ChoiceBox.h"

#include <QLineEdit>

namespace lw {

ChoiceBox::ChoiceBox(QWidget* parent)
    : QComboBox(parent) {
    // What setEditable(true) does, except making the drop-down list ahead of time (the list made
    // later for an editable box gets the same scroll bar policy).
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    setLineEdit(edit);
}

} // namespace lw
