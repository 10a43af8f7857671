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
// is ignored. Pure.
QString RgbToHtml(Colour colour);

// The lines of the description, without line ends. Nothing is escaped: the seller's texts are
// HTML on purpose. Pure.
QStringList HtmlLines(const Listing& listing, const HtmlSettings& settings);

// The lines in code page 932, each followed by CR LF. Pure.
QByteArray HtmlBytes(const Listing& listing, const HtmlSettings& settings);

// Reads the three table dimensions from the settings file afresh (the empty text when absent),
// takes the seller ID from memory, and replaces `previewPath` atomically with the description.
// On failure the old file stays and the reason is returned.
WriteResult HtmlCode(const Listing& listing, const Settings& settings, const QString& previewPath);

} // namespace lw
