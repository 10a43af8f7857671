#include "storage/ListingFile.h"

#include "model/ChoiceLists.h"
#include "storage/ProfileFile.h"

#include <QList>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace lw {
namespace {

constexpr int ValueBufferSize = 1024;

enum class Kind {
    Text,   // unchanged
    Body,   // line breaks stored as "<br>"
    Colour, // signed decimal
    Check,  // "0", "1", "2"
    Choice, // position in list `index`, "-1" for none
    Option, // button `index` of an option pair: "True" / "False"
};

// The groups in the order LoadListing reads them; within a group the saving order holds.
enum class ReadGroup {
    Title,
    Banners,
    TitleColour,
    Flags,
    BannerTexts,
    Amounts,
    Choices,
    Shipping,
    Timing,
    Rows,
    Images
};

// Accessors receive the entry's `index`: the row, image, flag, list or button number.
using TextRef = QString& (*)(Listing&, int);
using NumberRef = int& (*)(Listing&, int);

struct EntryDef {
    QString key;
    Kind kind;
    int index;
    ReadGroup group;
    TextRef text = nullptr;
    NumberRef number = nullptr;
    QString defaultValue;
};

QString numbered(QStringView stem, int n) {
    return stem + QString::number(n);
}

// The 144 entries in the order SaveListing writes them.
QList<EntryDef> buildTable() {
    const QString emptyCell = EmptyCellText;
    const QString colour = QString::number(WindowBackground);
    QList<EntryDef> t;
    t.reserve(144);
    t.append({u"Text3"_s,
              Kind::Text,
              0,
              ReadGroup::Title,
              [](Listing& l, int) -> QString& { return l.title; },
              nullptr,
              {}});
    t.append({u"Text3BackColor"_s, Kind::Colour, 0, ReadGroup::TitleColour, nullptr,
              [](Listing& l, int) -> int& { return l.titleBackColor; }, colour});
    for (int n = 0; n < Listing::FlagCount; ++n)
        t.append({numbered(u"Check3_", n), Kind::Check, n, ReadGroup::Flags, nullptr,
                  [](Listing& l, int i) -> int& { return l.flags[i]; }, u"0"_s});
    for (int n = 0; n < Listing::ChoiceCount; ++n)
        t.append({numbered(u"Combo1_", n), Kind::Choice, n, ReadGroup::Choices, nullptr,
                  [](Listing& l, int i) -> int& { return l.choices[i]; }, u"0"_s});
    for (int n = 0; n < 2; ++n)
        t.append({numbered(u"Option2_", n), Kind::Option, n, ReadGroup::Shipping, nullptr,
                  [](Listing& l, int) -> int& { return l.shippingPayer; }, u"False"_s});
    for (int n = 0; n < 2; ++n)
        t.append({numbered(u"Option3_", n), Kind::Option, n, ReadGroup::Timing, nullptr,
                  [](Listing& l, int) -> int& { return l.shipTiming; }, u"False"_s});
    const TextRef bannerTexts[3] = {
        [](Listing& l, int) -> QString& { return l.boothBannerText; },
        [](Listing& l, int) -> QString& { return l.city; },
        [](Listing& l, int) -> QString& { return l.paymentBannerText; },
    };
    for (int n = 0; n < 3; ++n)
        t.append(
            {numbered(u"Text4_", n), Kind::Text, n, ReadGroup::BannerTexts, bannerTexts[n], nullptr, {}});
    for (int n = 0; n < Listing::AmountCount; ++n)
        t.append({numbered(u"Text5_", n),
                  Kind::Text,
                  n,
                  ReadGroup::Amounts,
                  [](Listing& l, int i) -> QString& { return l.amounts[i]; },
                  nullptr,
                  {}});
    const NumberRef banners[2] = {
        [](Listing& l, int) -> int& { return l.showBoothBanner; },
        [](Listing& l, int) -> int& { return l.showPaymentBanner; },
    };
    for (int n = 0; n < 2; ++n)
        t.append({numbered(u"Check2_", n), Kind::Check, n, ReadGroup::Banners, nullptr, banners[n], u"0"_s});
    for (int i = 0; i < Listing::RowCount; ++i) {
        t.append({numbered(u"Text1_", i), Kind::Text, i, ReadGroup::Rows,
                  [](Listing& l, int r) -> QString& { return l.rows[r].label; }, nullptr, emptyCell});
        t.append({numbered(u"Text1BackColor_", i), Kind::Colour, i, ReadGroup::Rows, nullptr,
                  [](Listing& l, int r) -> int& { return l.rows[r].labelBackColor; }, colour});
        t.append({numbered(u"Text2_", i), Kind::Body, i, ReadGroup::Rows,
                  [](Listing& l, int r) -> QString& { return l.rows[r].body; }, nullptr, emptyCell});
        t.append({numbered(u"Text2BackColor_", i), Kind::Colour, i, ReadGroup::Rows, nullptr,
                  [](Listing& l, int r) -> int& { return l.rows[r].bodyBackColor; }, colour});
        t.append({numbered(u"Check1_", i), Kind::Check, i, ReadGroup::Rows, nullptr,
                  [](Listing& l, int r) -> int& { return l.rows[r].included; }, u"0"_s});
    }
    for (int i = 0; i < Listing::ImageCount; ++i) {
        t.append({numbered(u"Text6_", i), Kind::Text, i, ReadGroup::Images,
                  [](Listing& l, int r) -> QString& { return l.images[r].url; }, nullptr, emptyCell});
        t.append({numbered(u"Check4_", i), Kind::Check, i, ReadGroup::Images, nullptr,
                  [](Listing& l, int r) -> int& { return l.images[r].included; }, u"0"_s});
    }
    return t;
}

const QList<EntryDef>& saveOrder() {
    static const QList<EntryDef> table = buildTable();
    return table;
}

const QList<EntryDef>& readOrder() {
    static const QList<EntryDef> table = [] {
        QList<EntryDef> t = saveOrder();
        std::stable_sort(t.begin(), t.end(),
                         [](const EntryDef& a, const EntryDef& b) { return a.group < b.group; });
        return t;
    }();
    return table;
}

// A decimal integer with an optional sign and nothing else, within 32 bits.
std::optional<int> parseDecimal(const QString& s) {
    bool ok = false;
    const qsizetype digitsFrom = (s.startsWith(u'-') || s.startsWith(u'+')) ? 1 : 0;
    if (s.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return std::nullopt;
    }
    const int value = s.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> parseBoolean(const QString& s) {
    if (s.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<int> parseNumber(const EntryDef& e, const QString& s) {
    const std::optional<int> n = parseDecimal(s);
    if (!n)
        return std::nullopt;
    switch (e.kind) {
    case Kind::Check:
        return (*n >= Unticked && *n <= Greyed) ? n : std::nullopt;
    case Kind::Choice:
        return isValidChoice(e.index, *n) ? n : std::nullopt;
    default:
        return n;
    }
}

// "<br>" (exact case) back to CR LF, scanning left to right.
QString bodyFromStored(QString s) {
    return s.replace(u"<br>"_s, u"\r\n"_s, Qt::CaseSensitive);
}

// Every CR LF, and any lone CR or LF, to "<br>": a raw line break would split the stored line.
QString bodyToStored(const QString& body) {
    if (!body.contains(u'\n') && !body.contains(u'\r'))
        return body;
    QString out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < body.size() && body[i + 1] == u'\n')
                ++i;
            out += u"<br>";
        } else {
            out += c;
        }
    }
    return out;
}

QString stored(const EntryDef& e, Listing& listing) {
    switch (e.kind) {
    case Kind::Text:
        return e.text(listing, e.index);
    case Kind::Body:
        return bodyToStored(e.text(listing, e.index));
    case Kind::Option:
        return e.number(listing, e.index) == e.index ? u"True"_s : u"False"_s;
    default:
        return QString::number(e.number(listing, e.index));
    }
}

} // namespace

Listing LoadListing(const QString& path) {
    Listing listing;
    for (const EntryDef& e : readOrder()) {
        const QString value =
            ProfileFile::read(path, ProfileFile::BasicSection, e.key, e.defaultValue, ValueBufferSize);
        switch (e.kind) {
        case Kind::Text:
            e.text(listing, e.index) = value;
            break;
        case Kind::Body:
            e.text(listing, e.index) = bodyFromStored(value);
            break;
        case Kind::Option: {
            int& pair = e.number(listing, e.index);
            pair = applyOptionButton(pair, e.index, parseBoolean(value).value_or(false));
            break;
        }
        default:
            e.number(listing, e.index) = parseNumber(e, value).value_or(e.defaultValue.toInt());
            break;
        }
    }
    return listing;
}

WriteResult SaveListing(const Listing& listing, const QString& path) {
    if (path.isEmpty())
        return WriteResult::success();
    Listing copy = listing; // the accessors hand out mutable references
    QList<ProfileFile::Entry> entries;
    entries.reserve(saveOrder().size());
    for (const EntryDef& e : saveOrder())
        entries.append({e.key, stored(e, copy)});
    return ProfileFile::writeAll(path, ProfileFile::BasicSection, entries);
}

} // namespace lw
