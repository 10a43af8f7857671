#pragma once

#include "model/Listing.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <array>

class QTextDocument;

namespace lw {

// The item table's one body box: a QPlainTextEdit (object name "Text2") that shows the body of one
// row at a time. Each row's body is a QTextDocument child of the editor whose object name is the
// row's listing-file key, "Text2_0" … "Text2_14": the key Text2_n names the document of row n,
// found by name like every other control, and its colour entry Text2BackColor_n is kept on that
// document. A document keeps its own text, undo history and colour; the editor keeps each
// document's cursor, selection and scroll place while another is shown, and gives itself the
// shown document's colour and accessible name ("項目n 本文").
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

    // A body into the document, as QPlainTextEdit::setPlainText() leaves it in an editor that
    // shows it: the text, the cursor at the start, scrolled to the top, no history. A document
    // that is already in that state is left alone. The document must be one of a BodyEditor's.
    static void setBody(QTextDocument* document, const QString& body);
    // The body a document holds, its lines joined by CR LF as the listing holds them.
    static QString body(const QTextDocument* document);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    int m_shown = 0;
};

} // namespace lw
