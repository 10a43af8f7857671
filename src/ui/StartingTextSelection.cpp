#include "ui/StartingTextSelection.h"

#include "model/ListingFields.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

bool isStartingText(const QWidget* box) {
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text() == EmptyCellText;
    if (const auto* body = qobject_cast<const QPlainTextEdit*>(box))
        return body->document()->characterCount() == 2 && body->toPlainText() == EmptyCellText;
    return false;
}

void selectAll(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else if (auto* body = qobject_cast<QPlainTextEdit*>(box))
        body->selectAll();
}

// The boxes of the fields that start with the one ideographic space: the captions, the body box
// (which shows one of the rows' bodies) and the image addresses.
bool startsAsEmptyCell(QStringView name) {
    if (name == fieldById(u"rowBody")->key)
        return true;
    const FieldElement box = fieldOfKey(name);
    return box && box.field->defaultValue == EmptyCellText;
}

} // namespace

void StartingTextSelection::follow(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (!startsAsEmptyCell(name))
            continue;
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget))
            widget->installEventFilter(this); // installed twice, it still runs once
    }
}

bool StartingTextSelection::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        auto* box = static_cast<QWidget*>(watched);
        if (isStartingText(box)) {
            // After the event that gave the focus: a click places the cursor once the box has
            // the focus, which would drop a selection made now.
            QTimer::singleShot(0, box, [box = QPointer<QWidget>(box)] {
                if (box && box->hasFocus() && isStartingText(box))
                    selectAll(box);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lw
