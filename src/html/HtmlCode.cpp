#include "html/HtmlCode.h"

#include "storage/Cp932Codec.h"
#include "storage/ReplaceFile.h"
#include "storage/SettingsKeys.h"

#include <array>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

struct Inputs {
    const Listing& listing;
    const HtmlSettings& settings;
};

// How often a line is written: once, or once per image or per item row (index i).
enum class Each { Once, Image, Row };

struct LineRule {
    Each each;
    bool (*when)(const Inputs&, int i);
    QString (*line)(const Inputs&, int i);
};

bool always(const Inputs&, int) {
    return true;
}
bool imageTicked(const Inputs& in, int i) {
    return in.listing.images[i].included == Ticked;
}
bool rowTicked(const Inputs& in, int i) {
    return in.listing.rows[i].included == Ticked;
}
bool boothBannerTicked(const Inputs& in, int) {
    return in.listing.showBoothBanner == Ticked;
}
bool paymentBannerTicked(const Inputs& in, int) {
    return in.listing.showPaymentBanner == Ticked;
}

QString bodyHtml(const QString& body) {
    // Left to right, without overlap; a lone CR or LF is not a pair and stays.
    return QString(body).replace(u"\r\n"_s, u"<br>"_s);
}

// An image address without the blanks around it (a new box starts with "　"): an unquoted
// attribute value ends at the first blank, so "　http://…" would give the browser no address.
QStringView imageAddress(const QString& url) {
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\u3000';
    };
    qsizetype begin = 0;
    qsizetype end = url.size();
    while (begin < end && blank(url[begin]))
        ++begin;
    while (end > begin && blank(url[end - 1]))
        --end;
    return QStringView(url).sliced(begin, end - begin);
}

// The description, top to bottom. Consecutive rules with the same repetition are written together
// for each index, so a row's two lines stay side by side.
constexpr std::array<LineRule, 15> Lines{{
    {Each::Once, always,
     [](const Inputs&, int) -> QString {
         return u"<META http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\">"_s;
     }},
    {Each::Once, always,
     [](const Inputs&, int) -> QString {
         return u"<center>"_s;
     }},
    {Each::Image, imageTicked,
     [](const Inputs& in, int i) -> QString {
         // Without a seller ID there is no booth to lead to: the image stands alone.
         if (in.settings.sellerId.isEmpty())
             return u"<img src="_s + imageAddress(in.listing.images[i].url) + u" border=0 /><br><br>"_s;
         return u"<a href="_s + in.settings.addresses.boothUrlPrefix + u"><img src="_s +
                imageAddress(in.listing.images[i].url) + u" border=0 /></a><br><br>"_s;
     }},
    {Each::Once, always,
     [](const Inputs& in, int) -> QString {
         return u"<table width="_s + in.settings.tableWidth + u" border=0 cellspacing=1 cellpadding="_s +
                in.settings.cellPadding + u" bgcolor=#000000>"_s;
     }},
    {Each::Once, always,
     [](const Inputs& in, int) -> QString {
         return u"<tr><td colspan=2 align=center bgcolor="_s + RgbToHtml(in.listing.titleBackColor) + u">"_s +
                in.listing.title + u"</td></tr>"_s;
     }},
    {Each::Row, rowTicked,
     [](const Inputs& in, int i) -> QString {
         const ItemRow& row = in.listing.rows[i];
         return u"<tr><td width="_s + in.settings.itemWidth + u" align=center bgcolor="_s +
                RgbToHtml(row.labelBackColor) + u">"_s + row.label + u"</td>"_s;
     }},
    {Each::Row, rowTicked,
     [](const Inputs& in, int i) -> QString {
         const ItemRow& row = in.listing.rows[i];
         return u"<td bgcolor="_s + RgbToHtml(row.bodyBackColor) + u">"_s + bodyHtml(row.body) +
                u"</td></tr>"_s;
     }},
    {Each::Once, always,
     [](const Inputs&, int) -> QString {
         return u"</table>"_s;
     }},
    {Each::Once, boothBannerTicked,
     [](const Inputs& in, int) -> QString {
         return u"<br>"_s + in.listing.boothBannerText + u"<br>"_s;
     }},
    {Each::Once, boothBannerTicked,
     [](const Inputs& in, int) -> QString {
         const SiteAddresses& a = in.settings.addresses;
         return u"<a href="_s + a.boothUrlPrefix + in.settings.sellerId + u"><img src="_s +
                a.boothBannerImageUrl + u" alt="_s + in.listing.boothBannerText + u" border=0 /></a>"_s;
     }},
    {Each::Once, always,
     [](const Inputs&, int) -> QString {
         return u"<br>"_s;
     }},
    {Each::Once, paymentBannerTicked,
     [](const Inputs& in, int) -> QString {
         return u"<br>"_s + in.listing.paymentBannerText + u"<br>"_s;
     }},
    {Each::Once, paymentBannerTicked,
     [](const Inputs& in, int) -> QString {
         const SiteAddresses& a = in.settings.addresses;
         return u"<a href="_s + a.paymentSiteUrl + u"><img src="_s + a.paymentBannerImageUrl + u" alt="_s +
                in.listing.paymentBannerText + u" border=0 /></a>"_s;
     }},
    {Each::Once, always,
     [](const Inputs& in, int) -> QString {
         return u"<br><br><a href="_s + in.settings.addresses.homePageUrl +
                u"><font size=2>◆◆◆フォーム自動入力機能付き！Lotwrightとは？◆◆◆</font></a><br><br>"_s;
     }},
    {Each::Once, always,
     [](const Inputs&, int) -> QString {
         return u"</center>"_s;
     }},
}};

int repetitions(Each each) {
    switch (each) {
    case Each::Image:
        return Listing::ImageCount;
    case Each::Row:
        return Listing::RowCount;
    case Each::Once:
        break;
    }
    return 1;
}

constexpr quint32 SystemColourFlag = 0x80000000u;

// What the system colours stand for in Windows' default theme, as the description shows them in
// a browser on any system: index, then the packed colour (0xBBGGRR).
struct SystemColourValue {
    quint8 index;
    quint32 packed;
};
constexpr std::array<SystemColourValue, 30> DefaultSystemColours{{
    {0, 0xC8C8C8},  // scroll bar
    {1, 0x000000},  // desktop
    {2, 0xD1B499},  // active caption
    {3, 0xDBCDBF},  // inactive caption
    {4, 0xF0F0F0},  // menu
    {5, 0xFFFFFF},  // window background: every text box's start colour
    {6, 0x646464},  // window frame
    {7, 0x000000},  // menu text
    {8, 0x000000},  // window text
    {9, 0x000000},  // caption text
    {10, 0xB4B4B4}, // active border
    {11, 0xFCF7F4}, // inactive border
    {12, 0xABABAB}, // application workspace
    {13, 0xD77800}, // highlight
    {14, 0xFFFFFF}, // highlighted text
    {15, 0xF0F0F0}, // button face
    {16, 0xA0A0A0}, // button shadow
    {17, 0x6D6D6D}, // grey text
    {18, 0x000000}, // button text
    {19, 0x000000}, // inactive caption text
    {20, 0xFFFFFF}, // button highlight
    {21, 0x696969}, // 3D dark shadow
    {22, 0xE3E3E3}, // 3D light
    {23, 0x000000}, // tooltip text
    {24, 0xE1FFFF}, // tooltip background
    // 25 is not a system colour.
    {26, 0xCC6600}, // hot-tracked item
    {27, 0xEAD1B9}, // active caption gradient
    {28, 0xF2E4D7}, // inactive caption gradient
    {29, 0xD77800}, // menu highlight
    {30, 0xF0F0F0}, // menu bar
}};

// The packed colour a reference stands for (its index is the low byte); an index the system does
// not have gives the window background.
quint32 systemColour(Colour reference) {
    const quint32 index = static_cast<quint32>(reference) & 0xFFu;
    for (const SystemColourValue& system : DefaultSystemColours) {
        if (system.index == index)
            return system.packed;
    }
    return systemColour(WindowBackground);
}

} // namespace

QString RgbToHtml(Colour colour) {
    static constexpr char16_t Hex[] = u"0123456789ABCDEF";
    quint32 bits = static_cast<quint32>(colour);
    if (bits & SystemColourFlag)
        bits = systemColour(colour);
    QString html(7, u'#');
    for (int component = 0; component < 3; ++component) {
        const quint32 value = (bits >> (8 * component)) & 0xFFu;
        html[1 + 2 * component] = QChar(Hex[value >> 4]);
        html[2 + 2 * component] = QChar(Hex[value & 0xFu]);
    }
    return html;
}

QStringList htmlLines(const Listing& listing, const HtmlSettings& settings) {
    const Inputs in{listing, settings};
    QStringList lines;
    lines.reserve(2 * Listing::RowCount + Listing::ImageCount + 13);
    for (std::size_t first = 0; first < Lines.size();) {
        const Each each = Lines[first].each;
        std::size_t end = first + 1;
        while (each != Each::Once && end < Lines.size() && Lines[end].each == each)
            ++end;
        for (int i = 0; i < repetitions(each); ++i) {
            for (std::size_t rule = first; rule < end; ++rule) {
                if (Lines[rule].when(in, i))
                    lines.append(Lines[rule].line(in, i));
            }
        }
        first = end;
    }
    return lines;
}

QByteArray htmlBytes(const Listing& listing, const HtmlSettings& settings) {
    const QStringList lines = htmlLines(listing, settings);
    qsizetype worstCase = 0;
    for (const QString& line : lines)
        worstCase += 2 * line.size() + 2;
    QByteArray bytes;
    bytes.reserve(worstCase); // one allocation: encodeAppend never needs more than two bytes a unit
    for (const QString& line : lines) {
        Cp932Codec::encodeAppend(line, bytes);
        bytes.append("\r\n", 2);
    }
    return bytes;
}

namespace {

// The description's settings from one reading of the file: the table dimensions with the
// generator's buffer, the origins (and the stored seller ID when asked for) with the usual one.
HtmlSettings readHtmlSettings(const Settings& settings, bool storedSellerId) {
    constexpr int BufferSize = 1024;
    QList<Settings::KeyRead> reads = {
        {SettingsKey::TableWidth, BufferSize},
        {SettingsKey::ItemWidth, BufferSize},
        {SettingsKey::CellPadding, BufferSize},
    };
    for (const QStringView key : Settings::originKeys())
        reads.append({key});
    if (storedSellerId)
        reads.append({SettingsKey::SellerId});
    const QStringList values = settings.values(reads);
    HtmlSettings html;
    html.tableWidth = values[0];
    html.itemWidth = values[1];
    html.cellPadding = values[2];
    html.addresses = Settings::siteAddressesFrom(values.mid(3, Settings::originKeys().size()));
    html.sellerId = storedSellerId ? values.last() : settings.sellerId();
    return html;
}

} // namespace

HtmlSettings readHtmlSettings(const Settings& settings) {
    return readHtmlSettings(settings, false);
}

HtmlSettings readHtmlSettingsWithStoredSellerId(const Settings& settings) {
    return readHtmlSettings(settings, true);
}

WriteResult HtmlCode(const Listing& listing, const Settings& settings, const QString& previewPath) {
    // Regenerated at every command: replaced atomically, but not worth a flush to the disk.
    return replaceFile(previewPath, htmlBytes(listing, readHtmlSettings(settings)), Durability::NotSynced);
}

} // namespace lw
