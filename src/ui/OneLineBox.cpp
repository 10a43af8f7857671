#include "ui/OneLineBox.h"

#include <QLineEdit>
#include <QWidget>

namespace lw {

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

} // namespace

QString withoutLineBreaks(QString text) {
    text.removeIf(isLineBreak);
    return text;
}

QValidator::State OneLineValidator::validate(QString& input, int& position) const {
    if (!input.contains(u'\r') && !input.contains(u'\n'))
        return Acceptable;
    int before = 0;
    for (int i = 0; i < position && i < input.size(); ++i) {
        if (isLineBreak(input[i]))
            ++before;
    }
    input.removeIf(isLineBreak);
    position -= before;
    return Acceptable;
}

void makeLineBoxesOneLine(QWidget* root) {
    OneLineValidator* validator = nullptr;
    for (QLineEdit* box : root->findChildren<QLineEdit*>()) {
        if (box->validator())
            continue;
        if (!validator)
            validator = new OneLineValidator(root);
        box->setValidator(validator);
    }
}

} // namespace lw
