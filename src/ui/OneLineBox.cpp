/*
 * Flattens text to a single line inside a shared validator, which rewrites the box's text and
 * moves the cursor to match.
 */
#include "ui/OneLineBox.h"

#include <QLineEdit>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

} // namespace

QString withoutLineBreaks(QString text) {
    qsizetype end = text.size();
    while (end > 0 && isLineBreak(text[end - 1]))
        --end;
    text.truncate(end);
    // Pairs go first; replaced singly, they would leave two spaces.
    text.replace(u"\r\n"_s, u" "_s);
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QValidator::State OneLineValidator::validate(QString& input, int& position) const {
    if (!input.contains(u'\r') && !input.contains(u'\n'))
        return Acceptable;
    // Each line break before the cursor, a CR LF pair as one, leaves one character.
    int kept = 0;
    for (int i = 0; i < position && i < input.size(); ++i) {
        if (!(input[i] == u'\n' && i > 0 && input[i - 1] == u'\r'))
            ++kept;
    }
    input = withoutLineBreaks(input);
    // Breaks dropped at the end were counted too: "a\r\nb\n" with the cursor at 5 keeps 4, cut to
    // 3, the length of "a b".
    position = std::min(kept, int(input.size()));
    return Acceptable;
}

void makeLineBoxesOneLine(QWidget* root) {
    OneLineValidator* validator = nullptr;
    for (QLineEdit* box : root->findChildren<QLineEdit*>()) {
        if (box->validator())
            continue;
        // Made on first need, so a repeat call that finds no new box adds no object.
        if (!validator)
            validator = new OneLineValidator(root);
        box->setValidator(validator);
    }
}

} // namespace lw
