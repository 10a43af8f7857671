/*
 * Shows one of several row documents in a single editor and swaps them on demand. showRow() saves
 * the cursor and scroll place of the row being left, then restores those of the new row with its
 * colour and name. m_shown must match the document on display, because keepView() files the
 * current view under it. setBody() works on shown and hidden documents alike, finding the editor
 * through the document's parent.
 */
#include "ui/BodyEditor.h"

#include "model/BodyText.h"
#include "ui/FieldCatalogue.h"
#include "ui/WidgetValues.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lw {

BodyEditor::BodyEditor(QWidget* parent)
    : QPlainTextEdit(parent) {
    setObjectName(u"Text2"_s);
    for (int row = 0; row < Listing::RowCount; ++row) {
        auto* document = new QTextDocument(this);
        document->setObjectName(u"Text2_"_s + QString::number(row));
        // QPlainTextEdit accepts only documents with this layout.
        document->setDocumentLayout(new QPlainTextDocumentLayout(document));
        document->setDefaultFont(font());
        document->installEventFilter(this); // its colour
        m_documents[std::size_t(row)] = document;
        m_views[std::size_t(row)].cursor = QTextCursor(document);
    }
    setDocument(m_documents[0]);
    setAccessibleName(madeName(m_documents[0]->objectName()));
}

int BodyEditor::rowOf(const QObject* document) const {
    const auto it = std::find(m_documents.begin(), m_documents.end(), document);
    return it == m_documents.end() ? -1 : int(it - m_documents.begin());
}

void BodyEditor::keepView() {
    View& view = m_views[std::size_t(m_shown)];
    view.cursor = textCursor();
    view.top = verticalScrollBar()->value();
    view.left = horizontalScrollBar()->value();
}

void BodyEditor::showRow(int row) {
    if (row == m_shown || row < 0 || row >= Listing::RowCount)
        return;
    // Must come before m_shown and the document change, or the old view would be stored under the
    // new row.
    keepView();
    m_shown = row;
    QTextDocument* document = m_documents[std::size_t(row)];
    // A hidden document does not follow changes of the editor's font, so it catches up here.
    document->setDefaultFont(font());
    setDocument(document);
    const View& view = m_views[std::size_t(row)];
    setTextCursor(view.cursor);
    // The scroll places come after the cursor, since setting a cursor may scroll to make it
    // visible.
    verticalScrollBar()->setValue(view.top);
    horizontalScrollBar()->setValue(view.left);
    showColour();
    setAccessibleName(madeName(document->objectName()));
}

void BodyEditor::showColour() {
    WidgetValues::paintBackground(this, WidgetValues::backColour(document()));
}

bool BodyEditor::eventFilter(QObject* watched, QEvent* event) {
    // A hidden document's colour change needs no painting: showRow() reads the colour when that
    // row is shown.
    if (event->type() == QEvent::DynamicPropertyChange && watched == document())
        showColour();
    return QPlainTextEdit::eventFilter(watched, event);
}

void BodyEditor::setBody(QTextDocument* document, const QString& body) {
    if (!document)
        return;
    auto* editor = qobject_cast<BodyEditor*>(document->parent());
    Q_ASSERT_X(editor, "BodyEditor::setBody", "a document of no body editor");
    if (!editor)
        return;
    if (editor->document() == document) {
        WidgetValues::setBody(editor, body);
        return;
    }
    const QString shown = BodyText::toEditor(body);
    View& view = editor->m_views[std::size_t(editor->rowOf(document))];
    // The text is compared last, after the cheap tests. A match skips the reset and the signals it
    // would send.
    const bool asSet = !document->isModified() && !document->isUndoAvailable() &&
                       !document->isRedoAvailable() && view.cursor.position() == 0 &&
                       !view.cursor.hasSelection() && view.top == 0 && view.left == 0 &&
                       WidgetValues::editorText(document) == shown;
    if (asSet)
        return;
    document->setPlainText(shown);
    document->setModified(false);
    // The saved view belonged to the old text; a fresh cursor stands at position 0 with both
    // scroll places at 0.
    view = View{QTextCursor(document)};
}

QString BodyEditor::body(const QTextDocument* document) {
    return BodyText::fromEditor(WidgetValues::editorText(document));
}

} // namespace lw
