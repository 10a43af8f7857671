#pragma once

#include <QString>

namespace lw {

// A row body holds CR LF between its lines; a multi-line editor holds one "\n" per break. These
// convert the text and positions in it between the two forms.
namespace BodyText {

// The editor's form: every CR LF, and any lone CR, becomes "\n".
QString toEditor(const QString& body);

// The body's form: every "\n" becomes CR LF.
QString fromEditor(const QString& editorText);

// The position in fromEditor(editorText) of position `editorPosition` of `editorText`: each
// "\n" before it counts twice. Positions past the end are clamped to it.
int toBodyPosition(const QString& editorText, int editorPosition);

} // namespace BodyText
} // namespace lw
