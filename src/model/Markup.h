#pragma once

#include <QString>

namespace lw {

// The text with the selection wrapped in place: the first `selStart` units of `markupText`,
// `openTag`, `selText`, `closeTag`, then the last (length - selStart - selLength) units. Offsets
// count UTF-16 units, with a line break of a body counting as its two units CR LF. Out-of-range
// offsets are clamped to the text, never read past it. Pure.
QString AddTag(const QString& markupText, const QString& openTag, const QString& closeTag, int selStart,
               const QString& selText, int selLength);

// The markup buttons, by their index on the window.
enum MarkupButton : int {
    BoldButton = 0,
    ItalicButton = 1,
    UnderlineButton = 2,
    CentreButton = 3,
    FontColourButton = 4,
    LinkButton = 5,
    FontSizeButton = 6,
};
inline constexpr int MarkupButtonCount = 7;

struct MarkupTags {
    QString openTag;
    QString closeTag;
};

// The tags of `button`. `value` is what the button asked for: the colour text ("#RRGGBB", or
// empty after a cancel), the address, or the size text shown; the fixed buttons ignore it. The
// value goes in between double quotes unchanged. An unknown button gives two empty tags.
MarkupTags markupTags(int button, const QString& value);

} // namespace lw
