#pragma once

#include <QObject>

class QWidget;

namespace lw {

// The caption, body and image-address boxes start with one ideographic space (EmptyCellText).
// A box that holds only that selects it whenever it takes the focus - by mouse, by Tab or by a
// command - so that the first key typed replaces it. A box holding anything else keeps the
// cursor where the click or Tab puts it.
class StartingTextSelection : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Follows the boxes under `root` of the fields that start with the empty cell's "　" (the
    // rows' captions, the image addresses) and the body box (whatever row's body it shows); one
    // followed already is followed once.
    void follow(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace lw
