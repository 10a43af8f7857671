/*
 * Lets one editor widget serve every row of the item table by swapping text documents. Each row
 * has its own document, created once in the constructor, plus a saved view and a colour. showRow()
 * saves the view of the row being left, then attaches the next document and restores its view.
 * setBody() and setRowColour() reach the widget for the shown row and the stored state for a
 * hidden one.
 */
#include "ui/BodyEditor.h"

#include "model/BodyText.h"
#include "model/ListingFields.h"
#include "ui/FieldCatalogue.h"
#include "ui/WidgetValues.h"

#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lw {

BodyEditor::BodyEditor(QWidget* parent)
    : QPlainTextEdit(parent) {
    const ListingField* bodies = fieldById(u"rowBody");
    setObjectName(bodies->key);
    m_colours.fill(WindowBackground);
    for (int row = 0; row < Listing::RowCount; ++row) {
        auto* document = new QTextDocument(this);
        document->setObjectName(bodies->keyOf(row));
        // QPlainTextEdit accepts only documents with this layout, so it must be set before
        // setDocument().
        document->setDocumentLayout(new QPlainTextDocumentLayout(document));
        document->setDefaultFont(font());
        connect(document, &QTextDocument::contentsChanged, this, [this, row] { Q_EMIT bodyChanged(row); });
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

// The saved view of the shown row is stale until this runs, so it must be called before m_shown
// changes: it files the widget's state under that row.
void BodyEditor::keepView() {
    View& view = m_views[std::size_t(m_shown)];
    view.cursor = textCursor();
    view.top = verticalScrollBar()->value();
    view.left = horizontalScrollBar()->value();
}

void BodyEditor::showRow(int row) {
    if (row == m_shown || row < 0 || row >= Listing::RowCount)
        return;
    keepView();
    m_shown = row;
    QTextDocument* document = m_documents[std::size_t(row)];
    // The editor's font may have changed while this document was hidden.
    document->setDefaultFont(font());
    setDocument(document);
    const View& view = m_views[std::size_t(row)];
    // The cursor comes before the scroll bars, because setting it can scroll the editor to make it
    // visible.
    setTextCursor(view.cursor);
    verticalScrollBar()->setValue(view.top);
    horizontalScrollBar()->setValue(view.left);
    showColour();
    setAccessibleName(madeName(document->objectName()));
}

void BodyEditor::showColour() {
    WidgetValues::paintBackground(this, m_colours[std::size_t(m_shown)]);
}

void BodyEditor::setRowColour(int row, Colour colour) {
    if (row < 0 || row >= Listing::RowCount)
        return;
    m_colours[std::size_t(row)] = colour;
    if (row == m_shown)
        showColour();
}

void BodyEditor::setBody(int row, const QString& body) {
    if (row < 0 || row >= Listing::RowCount)
        return;
    QTextDocument* document = m_documents[std::size_t(row)];
    // The live cursor and scroll place of the shown row are in the widget, not in m_views, so this
    // row is set through the editor.
    if (row == m_shown) {
        WidgetValues::setBody(this, body);
        return;
    }
    const QString shown = BodyText::toEditor(body);
    View& view = m_views[std::size_t(row)];
    // Setting the text again would emit bodyChanged() even for equal text. The row is skipped only
    // when text, history, cursor and scroll place all match a fresh document; an equal text with
    // an undo step left is still reset.
    const bool asSet = !document->isModified() && !document->isUndoAvailable() &&
                       !document->isRedoAvailable() && view.cursor.position() == 0 &&
                       !view.cursor.hasSelection() && view.top == 0 && view.left == 0 &&
                       WidgetValues::editorText(document) == shown;
    if (asSet)
        return;
    document->setPlainText(shown);
    document->setModified(false);
    // The old scroll place belonged to the old text, so the view restarts at the top with a new
    // cursor at position 0.
    view = View{QTextCursor(document)};
}

// `row` must be 0-14; unlike the setters, this has no range test.
QString BodyEditor::body(int row) const {
    return BodyText::fromEditor(WidgetValues::editorText(m_documents[std::size_t(row)]));
}

} // namespace lw
