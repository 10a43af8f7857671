#pragma once

#include "model/Listing.h"

#include <QColor>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPalette;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextDocument;
class QWidget;

namespace lw {

// Moving listing values in and out of the window's controls, the way the window's controls have
// always behaved. None of these report anything; a null widget is left alone.
namespace WidgetValues {

// A greyed box (state 2) only comes from a file: clicking it ticks it, and from then on clicks
// toggle between 0 and 1 only. Call once per box, before the first setCheck().
void makeTwoStateOnClick(QCheckBox* box);
void setCheck(QCheckBox* box, CheckState state);
CheckState check(const QCheckBox* box);

// Option pairs: NoOption clears both buttons, which an exclusive pair cannot do by itself.
void setOption(QRadioButton* first, QRadioButton* second, int state);
int option(const QRadioButton* first, const QRadioButton* second);

// An editable drop-down: the position it shows, or NoChoice when the text shown is not the text
// of its current item (the seller typed a text of their own).
void setChoice(QComboBox* box, int position);
int choice(const QComboBox* box);
// A list of today's form: a first item that chooses none, then the list's items; the position in
// the list, NoChoice for the first item.
void setSiteChoice(QComboBox* box, int position);
int siteChoice(const QComboBox* box);

// A line box: QLineEdit::setText(), which also puts the cursor at the end and starts the undo
// history afresh; a box that is already in that state is left alone.
void setText(QLineEdit* box, const QString& text);

// A body box holds its lines with "\n"; the listing holds CR LF. As with setText(), a box that
// already shows the body as setPlainText() would leave it is left alone.
void setBody(QPlainTextEdit* box, const QString& body);
QString body(const QPlainTextEdit* box);
// The box's text with one "\n" per line break, in the units of its cursor positions.
QString editorText(const QPlainTextEdit* box);
QString editorText(const QTextDocument* document);

// The colour to paint for a listing colour: the packed RGB value itself, or for a reference to a
// system colour the matching colour of `palette` (the window background: its Base colour).
QColor displayColour(Colour colour, const QPalette& palette);
// The packed RGB value of `colour` (red in the low byte), never a system-colour reference.
Colour packedColour(const QColor& colour);

// Paints the background of a text box (a line or a body box) in `colour`, a listing colour (a
// system-colour reference paints the palette's colour for it). A box that was never given a
// background and already shows that colour keeps its inherited palette.
void paintBackground(QWidget* box, Colour colour);
// Gives a button the face colour `colour`, with a caption colour that stays readable on it.
void setFace(QPushButton* button, const QColor& colour);

} // namespace WidgetValues
} // namespace lw
