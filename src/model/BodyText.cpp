/*
 * Converts line breaks by replacing them in a copy of the text.
 */
#include "model/BodyText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lw::BodyText {

QString toEditor(const QString& body) {
    QString text = body;
    text.replace(u"\r\n"_s, u"\n"_s);
    // Only lone CRs are left by now; done first, this would double every CR LF break.
    text.replace(u'\r', u'\n');
    return text;
}

QString fromEditor(const QString& editorText) {
    QString body = editorText;
    body.replace(u'\n', u"\r\n"_s);
    return body;
}

int toBodyPosition(const QString& editorText, int editorPosition) {
    const qsizetype position = std::clamp<qsizetype>(editorPosition, 0, editorText.size());
    // In "a\nb", position 2 becomes 3.
    return int(position + QStringView(editorText).left(position).count(u'\n'));
}

} // namespace lw::BodyText
