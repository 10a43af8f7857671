#pragma once

#include "model/Listing.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <array>

class QTextDocument;

namespace lw {

// The item table's one body box: a QPlainTextEdit (named with the key of the field rowBody) that
// shows the body of one row at a time. Each row's body is a QTextDocument child of the editor,
// named with the row's listing-file key (rowBody's element n: the document of row n), which the editor owns
// for the cursor and the undo history; the listing holds the text, and the window shows it here with
// setBody(). A document keeps its own text and undo history; the editor keeps each document's
// cursor, selection, scroll place and colour while another is shown, and gives itself the shown
// row's colour and accessible name ("項目n 本文").
class BodyEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit BodyEditor(QWidget* parent = nullptr);

    // The document of row `row` (0-14).
    QTextDocument* bodyDocument(int row) const { return m_documents[std::size_t(row)]; }
    // The row whose document is shown (row 0 until another is shown).
    int shownRow() const { return m_shown; }
    // The row of `document`; -1 for a document that is none of the rows'.
    int rowOf(const QObject* document) const;
    // Shows the document of `row`, with the cursor, selection and scroll place it had when last
    // shown (the start for one never shown).
    void showRow(int row);

    // A body into the document of `row`, as QPlainTextEdit::setPlainText() leaves it in an editor
    // that shows it: the text, the cursor at the start, scrolled to the top, no history. A
    // document that is already in that state is left alone.
    void setBody(int row, const QString& body);
    // The body the document of `row` holds, its lines joined by CR LF as the listing holds them.
    QString body(int row) const;
    // The background colour of `row`'s body, painted while that row is shown.
    void setRowColour(int row, Colour colour);

Q_SIGNALS:
    // The text of `row`'s document changed (typed, pasted, undone, or set).
    void bodyChanged(int row);

private:
    struct View {
        QTextCursor cursor; // follows the document's edits while it is not shown
        int top = 0;        // the vertical scroll place
        int left = 0;
    };

    void keepView();
    void showColour();

    std::array<QTextDocument*, Listing::RowCount> m_documents{};
    std::array<View, Listing::RowCount> m_views;
    std::array<Colour, Listing::RowCount> m_colours{};
    int m_shown = 0;
};

} // namespace lw
