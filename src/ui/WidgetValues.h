#pragma once

#include "model/Listing.h"

#include <QColor>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QObject;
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

// Paints the background of a text box (a line or a body box) in `colour` and keeps `colour` on
// the box, packed as the listing holds it (a system-colour reference stays a reference). A box
// that was never given a background and already shows that colour keeps its inherited palette.
void setBackground(QWidget* box, Colour colour);
// The listing colour kept on `box` (a text box, or a body's document): the one last given to
// setBackground() or setBackColour(), WindowBackground for one never given any.
Colour backColour(const QObject* box);
// Keeps `colour` on `box` without painting anything (a body's document, painted by its editor).
void setBackColour(QObject* box, Colour colour);
// Keeps `colour` on `box`: setBackground() for a text box, setBackColour() for anything else.
void setBackground(QObject* box, Colour colour);
// Paints as setBackground() does, without keeping the colour on the box (a body editor showing
// a document that keeps it).
void paintBackground(QWidget* box, Colour colour);
// Gives a button the face colour `colour`, with a caption colour that stays readable on it.
void setFace(QPushButton* button, const QColor& colour);

} // namespace WidgetValues
} // namespace lw
