/*
 * Wraps a selection in markup: markupTags() supplies an opening and closing tag from a fixed
 * table, and AddTag() splices such a pair around the selected text. Neither function keeps state.
 */
#include "model/Markup.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace lw {

QString AddTag(const QString& markupText, const QString& openTag, const QString& closeTag, int selStart,
               const QString& selText, int selLength) {
    const qsizetype length = markupText.size();
    const qsizetype start = std::clamp<qsizetype>(selStart, 0, length);
    // What follows the selection. With length 10, start 4 and selLength 3 the last 3 units are
    // kept; a selLength of 9 would give -3 and is clamped to 0. The upper bound keeps a negative
    // selLength from repeating units already in the left part.
    const qsizetype tail = std::clamp<qsizetype>(length - start - selLength, 0, length - start);
    return markupText.left(start) + openTag + selText + closeTag + markupText.right(tail);
}

namespace {

struct TagRow {
    QStringView open; // before the value, when the button takes one
    bool takesValue;
    QStringView close;
};

// By MarkupButton. A row that takes a value ends its opening tag in `"` + value + `">`.
constexpr std::array<TagRow, MarkupButtonCount> TagTable = {{
    {u"<b>", false, u"</b>"},
    {u"<i>", false, u"</i>"},
    {u"<u>", false, u"</u>"},
    {u"<center>", false, u"</center>"},
    {u"<font color=", true, u"</font>"},
    {u"<a href=", true, u"</a>"},
    {u"<font size=", true, u"</font>"},
}};

} // namespace

MarkupTags markupTags(int button, const QString& value) {
    if (button < 0 || button >= MarkupButtonCount)
        return {};
    const TagRow& row = TagTable[std::size_t(button)];
    if (!row.takesValue)
        return {row.open.toString(), row.close.toString()};
    return {row.open + u'"' + value + u"\">"_s, row.close.toString()};
}

} // namespace lw
