#pragma once

#include <QString>
#include <QValidator>

class QWidget;

namespace lw {

// `text` as Chromium's one-line text field takes a pasted or dropped text: the line breaks at its
// end are dropped, and every other line break - a CR LF pair, a lone CR, a lone LF - becomes one
// space, so that the lines do not run together.
QString withoutLineBreaks(QString text);

// Keeps a line box to one line: whatever reaches it - typed, pasted, dropped, put there by an
// input method or by setText() - loses its line breaks as withoutLineBreaks() says, applied to the
// box's whole new text; the cursor stays where it was in the text. Every text is acceptable.
// (A change whose line breaks were dropped starts the box's undo history afresh, as QLineEdit does
// for every text a validator changes.)
class OneLineValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// Gives every line box under `root` - the line edits of its editable drop-down lists included -
// that has no validator of its own a OneLineValidator (one, a child of `root`). Line boxes made
// under `root` afterwards need another call.
void makeLineBoxesOneLine(QWidget* root);

} // namespace lw
