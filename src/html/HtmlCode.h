#pragma once

#include "model/Listing.h"
#include "storage/Settings.h"
#include "storage/WriteResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lw {

// Everything besides the listing that the description depends on.
struct HtmlSettings {
    QString tableWidth;
    QString itemWidth;
    QString cellPadding;
    QString sellerId;
    SiteAddresses addresses;
};

// "#" and six upper-case hexadecimal digits: red, green, blue of the packed colour; the top byte
// is ignored. A system-colour reference (the top bit set) gives the colour it stands for in
// Windows' default theme: the window background (WindowBackground) "#FFFFFF", the button face
// "#F0F0F0"; an index the system does not have gives the window background. Pure.
QString RgbToHtml(Colour colour);

// The lines of the description, without line ends. Nothing is escaped: the seller's texts are
// HTML on purpose. The only changes to any text: each CR LF of a row body becomes "<br>" (a lone
// CR or LF stays), and an image address loses the blanks around it (spaces, tabs and U+3000), so
// "　http://a/b.jpg " gives "<img src=http://a/b.jpg". Rows, images and banners go in only when
// their state is Ticked. Pure.
QStringList htmlLines(const Listing& listing, const HtmlSettings& settings);

// The lines in code page 932, each followed by CR LF, the last one too; a character the code page
// lacks becomes "?". Pure.
QByteArray htmlBytes(const Listing& listing, const HtmlSettings& settings);

// The inputs HtmlCode takes from `settings` at the moment it runs: the three table dimensions
// read afresh from the file ("Form2Text1_0" … "_2", 1024 buffer, the empty text when absent), the
// seller ID held in memory and the site addresses. Never fails.
HtmlSettings readHtmlSettings(const Settings& settings);
// The same with the seller ID read from the file ("txtID") in that same reading, for a caller
// without the window's memory (the command line). Never fails.
HtmlSettings readHtmlSettingsWithStoredSellerId(const Settings& settings);

// Writes htmlBytes(listing, readHtmlSettings(settings)) to `previewPath`, replacing the file
// atomically but without waiting for the disk (it is written anew at every command). On failure
// the old file stays as it was and the reason is returned; the caller decides how to show it.
WriteResult HtmlCode(const Listing& listing, const Settings& settings, const QString& previewPath);

} // namespace lw
