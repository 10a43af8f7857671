#include "ui/WidgetValues.h"

#include "model/BodyText.h"
#include "ui/Contrast.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <array>

namespace lw::WidgetValues {

void makeTwoStateOnClick(QCheckBox* box) {
    if (!box)
        return;
    // A tristate box cycles through three states; once it has left the greyed state it drops
    // tristate again, so the greyed state is never reached by clicking.
    QObject::connect(box, &QCheckBox::stateChanged, box, [box](int state) {
        if (state != Qt::PartiallyChecked)
            box->setTristate(false);
    });
}

void setCheck(QCheckBox* box, CheckState state) {
    if (!box)
        return;
    if (state == Greyed) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
        return;
    }
    box->setCheckState(state == Ticked ? Qt::Checked : Qt::Unchecked);
    box->setTristate(false);
}

CheckState check(const QCheckBox* box) {
    if (!box)
        return Unticked;
    switch (box->checkState()) {
    case Qt::Checked:
        return Ticked;
    case Qt::PartiallyChecked:
        return Greyed;
    case Qt::Unchecked:
        break;
    }
    return Unticked;
}

void setOption(QRadioButton* first, QRadioButton* second, int state) {
    if (!first || !second)
        return;
    if (state == 0 || state == 1) {
        (state == 0 ? first : second)->setChecked(true);
        return;
    }
    for (QRadioButton* button : {first, second}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

int option(const QRadioButton* first, const QRadioButton* second) {
    if (first && first->isChecked())
        return 0;
    if (second && second->isChecked())
        return 1;
    return NoOption;
}

void setChoice(QComboBox* box, int position) {
    if (!box)
        return;
    const int index = position >= 0 && position < box->count() ? position : -1;
    // Choosing the item already chosen, with its text shown, changes nothing.
    if (index == box->currentIndex() && box->currentText() == (index < 0 ? QString() : box->itemText(index)))
        return;
    box->setCurrentIndex(index);
}

int choice(const QComboBox* box) {
    if (!box)
        return NoChoice;
    const int index = box->currentIndex();
    if (index < 0 || box->itemText(index) != box->currentText())
        return NoChoice;
    return index;
}

void setSiteChoice(QComboBox* box, int position) {
    if (box)
        box->setCurrentIndex(position >= 0 && position + 1 < box->count() ? position + 1 : 0);
}

int siteChoice(const QComboBox* box) {
    return box && box->currentIndex() > 0 ? box->currentIndex() - 1 : NoChoice;
}

void setText(QLineEdit* box, const QString& text) {
    if (!box)
        return;
    // What setText() would leave: the text, the cursor at its end, no selection, no history.
    const bool asSet = box->text() == text && box->cursorPosition() == text.size() &&
                       !box->hasSelectedText() && !box->isModified() && !box->isUndoAvailable() &&
                       !box->isRedoAvailable();
    if (!asSet)
        box->setText(text);
}

void setBody(QPlainTextEdit* box, const QString& text) {
    if (!box)
        return;
    const QString shown = BodyText::toEditor(text);
    // What setPlainText() would leave: the text, the cursor at the start, scrolled to the top,
    // no history.
    const QTextDocument* document = box->document();
    const QTextCursor cursor = box->textCursor();
    const bool asSet = !document->isModified() && !document->isUndoAvailable() &&
                       !document->isRedoAvailable() && cursor.position() == 0 && !cursor.hasSelection() &&
                       box->verticalScrollBar()->value() == 0 && box->horizontalScrollBar()->value() == 0 &&
                       editorText(box) == shown;
    if (!asSet)
        box->setPlainText(shown);
}

QString editorText(const QPlainTextEdit* box) {
    return box ? editorText(box->document()) : QString();
}

QString editorText(const QTextDocument* document) {
    if (!document)
        return {};
    // toPlainText() would also turn no-break spaces into spaces; the raw text keeps them and
    // has one separator character per line break, as the cursor positions count them.
    QString text = document->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QString body(const QPlainTextEdit* box) {
    return BodyText::fromEditor(editorText(box));
}

namespace {

constexpr Colour SystemColourFlag = Colour(0x80000000);

// System colour indices and the palette colour that stands for each.
struct SystemColour {
    int index;
    QPalette::ColorRole role;
};
constexpr std::array<SystemColour, 8> SystemColours = {{
    {4, QPalette::Window},     // menu background
    {5, QPalette::Base},       // window background: every text box's start colour
    {7, QPalette::Text},       // menu text
    {8, QPalette::Text},       // window text
    {13, QPalette::Highlight}, // selection
    {14, QPalette::HighlightedText},
    {15, QPalette::Button},     // button face
    {18, QPalette::ButtonText}, // button text
}};

} // namespace

QColor displayColour(Colour colour, const QPalette& palette) {
    if ((colour & SystemColourFlag) == 0)
        return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const int index = colour & 0xFF;
    for (const SystemColour& system : SystemColours) {
        if (system.index == index)
            return palette.color(QPalette::Active, system.role);
    }
    return palette.color(QPalette::Active, QPalette::Base);
}

Colour packedColour(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return Colour(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}

void paintBackground(QWidget* box, Colour colour) {
    if (!box)
        return;
    QPalette palette = box->palette();
    const QPalette inherited = QApplication::palette(box);
    const QColor shown = displayColour(colour, inherited);
    // A box never given a background that shows this colour already keeps the palette it
    // inherits (the text boxes are never disabled, so the disabled colour does not show).
    const auto inherits = [&](QPalette::ColorGroup group) {
        return !palette.isBrushSet(group, QPalette::Base) && palette.color(group, QPalette::Base) == shown;
    };
    if (inherits(QPalette::Active) && inherits(QPalette::Inactive) &&
        !palette.isBrushSet(QPalette::Disabled, QPalette::Base))
        return;
    // A colour of the seller's gets the text colour that reads on it (a light box in a dark theme
    // would otherwise show light text); a system colour keeps the theme's text.
    const bool system = (colour & SystemColourFlag) != 0;
    const QColor text =
        system ? inherited.color(QPalette::Active, QPalette::Text) : Contrast::readableTextOn(shown);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, shown);
        palette.setColor(group, QPalette::Text, text);
    }
    box->setPalette(palette);
}

void setFace(QPushButton* button, const QColor& colour) {
    if (!button)
        return;
    QPalette palette = button->palette();
    const QColor caption = Contrast::readableTextOn(colour);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, colour);
        palette.setColor(group, QPalette::ButtonText, caption);
    }
    button->setPalette(palette);
}

} // namespace lw::WidgetValues
