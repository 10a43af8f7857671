#include "ui/EditTarget.h"

#include "document/ListingDocument.h"
#include "html/HtmlCode.h"
#include "model/ListingFields.h"
#include "model/Markup.h"
#include "ui/BodyEditor.h"
#include "ui/Controls.h"
#include "ui/Icons.h"
#include "ui/OneLineBox.h"
#include "ui/WidgetValues.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

constexpr int RowCount = Listing::RowCount;

// The key of the control that shows the field `id`.
QString keyOf(QStringView id) {
    return fieldById(id)->key;
}

template <typename T, std::size_t N> int indexOf(const std::array<T*, N>& controls, const QObject* object) {
    const auto it = std::find(controls.begin(), controls.end(), object);
    return it == controls.end() ? -1 : int(it - controls.begin());
}

bool isTab(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Tab && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isBacktab(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Backtab ||
           (key->key() == Qt::Key_Tab && key->modifiers().testFlag(Qt::ShiftModifier));
}

} // namespace

EditTarget::EditTarget(const Controls& table, ListingDocument& document,
                       std::function<QWidget*()> dialogParent, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_dialogParent(std::move(dialogParent))
    , m_title(table.get<QLineEdit>(keyOf(u"title")))
    , m_labels(table.array<QLineEdit, RowCount>(keyOf(u"rowLabel")))
    , m_body(table.get<BodyEditor>(keyOf(u"rowBody")))
    , m_rowChecks(table.array<QCheckBox, RowCount>(keyOf(u"rowIncluded")))
    , m_markupButtons(table.array<QPushButton, MarkupButtonCount>(u"Command1"))
    , m_backColourButton(table.get<QPushButton>(u"Command2"))
    , m_sizeBox(table.get<QComboBox>(keyOf(u"fontSize"))) {
    m_title->installEventFilter(this);
    for (QLineEdit* box : m_labels)
        box->installEventFilter(this);
    for (QLineEdit* box : m_labels)
        connect(box, &QLineEdit::textChanged, this, [this, box] { m_keptSelection.remove(box); });
    connect(m_title, &QLineEdit::textChanged, this, [this] { m_keptSelection.remove(m_title); });
    // Tab leaves the body for the next box, as in every other box of the window.
    m_body->setTabChangesFocus(true);
    m_body->installEventFilter(this);
    m_rowChecks[0]->installEventFilter(this); // Shift+Tab back into the table

    const std::array<QString, 4> pictures = {u"bold"_s, u"italic"_s, u"underline"_s, u"center"_s};
    const std::array<QString, 4> tips = {u"太字"_s, u"斜体"_s, u"下線"_s, u"中央揃え"_s};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        m_markupButtons[i]->setIcon(Icons::inButtonText(pictures[i]));
        m_markupButtons[i]->setIconSize(QSize(16, 16));
        m_markupButtons[i]->setToolTip(tips[i]);
        m_markupButtons[i]->setAccessibleName(tips[i]); // a picture says nothing to a screen reader
    }
    setUpTabOrder();
}

void EditTarget::focusTitle() {
    m_title->setFocus(Qt::OtherFocusReason);
}

void EditTarget::setUpTabOrder() {
    // Title, the captions, the body box, then the row boxes. Between the captions and the body
    // box Tab takes the path each caption's body has (followTabPath): caption 1, its body,
    // caption 2, its body, and so on; the chain's own order is what remains, and leads from the
    // last body to the first row box.
    QWidget* previous = m_title;
    const auto next = [&previous](QWidget* widget) {
        QWidget::setTabOrder(previous, widget);
        previous = widget;
    };
    for (QLineEdit* caption : m_labels)
        next(caption);
    next(m_body);
    for (QCheckBox* box : m_rowChecks)
        next(box);
}

bool EditTarget::followTabPath(QObject* watched, const QEvent* event) {
    // Only a key press: other events also come while the window's boxes are being destroyed.
    const bool tab = isTab(event);
    if (!tab && !isBacktab(event))
        return false;
    const int caption = indexOf(m_labels, watched);
    const int shown = m_body->shownRow();
    if (tab) {
        if (caption >= 0) { // to the caption's body
            showOnlyBody(caption);
            m_body->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == m_body && shown < RowCount - 1) { // to the next caption
            m_labels[std::size_t(shown + 1)]->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else {
        if (watched == m_body) { // to the body's caption
            m_labels[std::size_t(shown)]->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (caption > 0) { // to the previous row's body
            showOnlyBody(caption - 1);
            m_body->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (watched == m_rowChecks[0] && shown != RowCount - 1) { // the last body is not shown
            m_labels[RowCount - 1]->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void EditTarget::showOnlyBody(int row) {
    m_body->showRow(row);
    markShownRow(row);
}

void EditTarget::markShownRow(int row) {
    if (row == m_markedRow)
        return;
    for (int r : {m_markedRow, row}) {
        if (r < 0)
            continue;
        QLineEdit* caption = m_labels[std::size_t(r)];
        QFont font = caption->font();
        font.setBold(r == row);
        caption->setFont(font);
        caption->setAccessibleDescription(r == row ? u"本文を表示中"_s : QString());
    }
    m_markedRow = row;
}

void EditTarget::captionFocused(int row) {
    showOnlyBody(row);
    m_active = ActiveField::caption(row);
}

bool EditTarget::eventFilter(QObject* watched, QEvent* event) {
    if (followTabPath(watched, event))
        return true;
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_title) {
            m_active = ActiveField::title();
        } else if (const int row = indexOf(m_labels, watched); row >= 0) {
            captionFocused(row);
        } else if (watched == m_body) {
            m_active = ActiveField::body(m_body->shownRow());
        }
        if (auto* line = qobject_cast<QLineEdit*>(watched))
            m_keptSelection.remove(line);
    } else if (event->type() == QEvent::FocusOut) {
        // Runs before the box drops its selection.
        if (auto* line = qobject_cast<QLineEdit*>(watched)) {
            if (line->hasSelectedText())
                m_keptSelection.insert(line, {line->selectionStart(), int(line->selectedText().size())});
            else
                m_keptSelection.remove(line);
        }
    }
    return QObject::eventFilter(watched, event);
}

QWidget* EditTarget::box(ActiveField field) const {
    switch (field.box) {
    case ActiveField::Box::Caption:
        return m_labels[std::size_t(field.row)];
    case ActiveField::Box::Body:
        return m_body; // showing the row's body: the body is the target once the box had the focus
    case ActiveField::Box::Title:
        break;
    }
    return m_title;
}

std::optional<EditTarget::Selection> EditTarget::lineSelection(QLineEdit* box) const {
    if (box->hasFocus()) {
        if (!box->hasSelectedText())
            return std::nullopt;
        return Selection{box->selectionStart(), int(box->selectedText().size())};
    }
    const auto it = m_keptSelection.constFind(box);
    if (it == m_keptSelection.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QColor> EditTarget::askColour(const QColor& start) {
    const QColor chosen =
        QColorDialog::getColor(start, m_dialogParent(), QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return std::nullopt;
    m_lastColour = chosen;
    return chosen;
}

bool EditTarget::holdsOnlyStartingText(ActiveField field) const {
    if (field.box == ActiveField::Box::Body)
        return m_body->body(m_body->shownRow()) == EmptyCellText;
    return static_cast<QLineEdit*>(box(field))->text() == EmptyCellText;
}

void EditTarget::markup(int button) {
    // The starting "　" alone is no text of the seller's: nothing to mark up, nothing to ask.
    if (holdsOnlyStartingText(m_active))
        return;
    QString value;
    switch (button) {
    case FontColourButton:
        if (const std::optional<QColor> colour = askColour(m_lastColour)) {
            WidgetValues::setFace(m_markupButtons[FontColourButton], *colour);
            value = RgbToHtml(WidgetValues::packedColour(*colour));
        }
        break;
    case LinkButton:
        value = askLinkAddress();
        break;
    case FontSizeButton:
        value = m_sizeBox->currentText();
        break;
    default:
        break;
    }
    const MarkupTags tags = markupTags(button, value);

    // The tags go in through the box's own editing, so that the command is one step of its undo
    // history; the listing follows the box's change.
    QWidget* target = box(m_active);
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        const std::optional<Selection> selection = lineSelection(line);
        if (!selection || selection->length <= 0)
            return;
        const QString text = line->text();
        const QString marked = AddTag(text, tags.openTag, tags.closeTag, selection->start,
                                      text.mid(selection->start, selection->length), selection->length);
        line->setSelection(0, int(text.size()));
        line->insert(marked);
        line->setCursorPosition(0);
        m_keptSelection.remove(line);
    } else if (target == m_body) {
        const QTextCursor selection = m_body->textCursor();
        if (!selection.hasSelection())
            return;
        // The tags hold no line break: they go in at the selection's ends as the editor counts
        // them, which is where AddTag puts them in the body's CR LF form.
        QTextCursor edit(m_body->document());
        edit.beginEditBlock();
        edit.setPosition(selection.selectionEnd());
        edit.insertText(tags.closeTag);
        edit.setPosition(selection.selectionStart());
        edit.insertText(tags.openTag);
        edit.endEditBlock();
        m_body->setTextCursor(QTextCursor(m_body->document()));
    }
}

void EditTarget::moveRow(RowDirection direction) {
    if (!m_active.isRow())
        return; // the title is not a row
    const int row = m_active.row;
    const int partner = rowPartner(row, direction);
    // The colours stay with the positions; the boxes show the rows as they are now.
    m_document.edit([&](Listing& listing) { exchangeRows(listing, row, partner); });
    m_labels[std::size_t(partner)]->setFocus(Qt::OtherFocusReason);
    captionFocused(partner); // also when the window is not active and no focus event comes
}

QString EditTarget::askLinkAddress() {
    QInputDialog dialog(m_dialogParent());
    dialog.setWindowTitle(u"URLを追加する"_s);
    dialog.setLabelText(u"追加したいURLを記入してください"_s);
    dialog.setTextValue(u"http://"_s);
    // Wide enough that the window system shows its whole caption next to the title-bar buttons.
    const int captionWidth = QFontMetrics(dialog.font()).horizontalAdvance(dialog.windowTitle());
    dialog.resize(std::max(dialog.sizeHint().width(), captionWidth + 160), dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return withoutLineBreaks(dialog.textValue()); // a one-line box, as every other
}

void EditTarget::chooseBackColour() {
    // The dialog starts on the colour the box shows now.
    QWidget* target = box(m_active);
    const std::optional<QColor> colour = askColour(target->palette().color(QPalette::Active, QPalette::Base));
    if (!colour)
        return;
    // The listing keeps the colour; the box shows it.
    const Colour packed = WidgetValues::packedColour(*colour);
    const ActiveField field = m_active;
    m_document.edit([&](Listing& listing) {
        ItemRow& row = listing.rows[std::size_t(field.row)];
        switch (field.box) {
        case ActiveField::Box::Caption:
            row.labelBackColor = packed;
            break;
        case ActiveField::Box::Body:
            row.bodyBackColor = packed;
            break;
        case ActiveField::Box::Title:
            listing.titleBackColor = packed;
            break;
        }
    });
    WidgetValues::setFace(m_backColourButton, *colour);
}

} // namespace lw
