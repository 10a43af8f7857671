#include "ui/ChoiceBox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace lw {

namespace {

// The events before which the line edit may complete typed text.
bool comesBeforeTyping(QEvent::Type type) {
    switch (type) {
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::MouseButtonPress:
        return true;
    default:
        return false;
    }
}

} // namespace

ChoiceBox::ChoiceBox(QWidget* parent)
    : QComboBox(parent) {
    // What setEditable(true) does, except making the drop-down list ahead of time (the list made
    // later for an editable box gets the same scroll bar policy), and with a stand-in completer
    // without model, so that setLineEdit() does not make its default one yet.
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    edit->setCompleter(new QCompleter(edit));
    setLineEdit(edit);
    edit->installEventFilter(this);
}

void ChoiceBox::setChoices(const QStringList& items) {
    auto* list = qobject_cast<QStandardItemModel*>(model());
    // A box with no item chosen that has made neither its list nor its completer: nothing but
    // the box itself looks at the model, and the box chooses the first item of an empty model
    // when told of new rows. Inserted quietly, the rows are there and nothing is chosen.
    const bool quiet = list && currentIndex() < 0 && !m_completerMade && !findChild<QAbstractItemView*>();
    if (!quiet) {
        addItems(items);
        setCurrentIndex(-1);
        return;
    }
    const QSignalBlocker blocker(list);
    for (const QString& text : items)
        list->appendRow(new QStandardItem(text));
}

void ChoiceBox::ensureCompleter() {
    if (m_completerMade || !lineEdit())
        return;
    m_completerMade = true;
    // The completer setLineEdit() makes for an editable QComboBox.
    auto* completer = new QCompleter(model(), lineEdit());
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCompletionColumn(modelColumn());
    setCompleter(completer); // the line edit deletes the stand-in, its child
    Q_ASSERT(lineEdit()->completer() == completer);
}

bool ChoiceBox::event(QEvent* event) {
    if (comesBeforeTyping(event->type()))
        ensureCompleter();
    return QComboBox::event(event);
}

bool ChoiceBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && comesBeforeTyping(event->type()))
        ensureCompleter();
    return QComboBox::eventFilter(watched, event);
}

} // namespace lw
