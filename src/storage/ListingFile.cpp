#include "storage/ListingFile.h"

#include "model/ChoiceLists.h"
#include "model/SiteForm.h"
#include "storage/ProfileFile.h"
#include "storage/ReadFile.h"
#include "storage/ReplaceFile.h"
#include "storage/TextHelpers.h"

#include <QList>

#include <optional>

using namespace Qt::StringLiterals;

namespace lw {
namespace {

constexpr int ValueBufferSize = 1024;

using Kind = ListingEntry::Kind;
using TextRef = ListingEntry::TextField;
using NumberRef = ListingEntry::NumberField;

QString numbered(QStringView stem, int n) {
    return stem + QString::number(n);
}

// The 144 entries in the order SaveListing writes them.
QList<ListingEntry> buildTable() {
    const QString emptyCell = EmptyCellText;
    const QString colour = QString::number(WindowBackground);
    QList<ListingEntry> t;
    t.reserve(144);
    t.append({u"Text3"_s, Kind::Text, 0, [](Listing& l, int) -> QString& { return l.title; }, nullptr, {}});
    t.append({u"Text3BackColor"_s, Kind::BackColor, 0, nullptr,
              [](Listing& l, int) -> int& { return l.titleBackColor; }, colour});
    for (int n = 0; n < Listing::FlagCount; ++n)
        t.append({numbered(u"Check3_", n), Kind::Check, n, nullptr,
                  [](Listing& l, int i) -> int& { return l.flags[i]; }, u"0"_s});
    for (int n = 0; n < Listing::ChoiceCount; ++n)
        t.append({numbered(u"Combo1_", n), Kind::Choice, n, nullptr,
                  [](Listing& l, int i) -> int& { return l.choices[i]; }, u"0"_s});
    for (int n = 0; n < 2; ++n)
        t.append({numbered(u"Option2_", n), Kind::Option, n, nullptr,
                  [](Listing& l, int) -> int& { return l.shippingPayer; }, u"False"_s});
    for (int n = 0; n < 2; ++n)
        t.append({numbered(u"Option3_", n), Kind::Option, n, nullptr,
                  [](Listing& l, int) -> int& { return l.shipTiming; }, u"False"_s});
    const TextRef bannerTexts[3] = {
        [](Listing& l, int) -> QString& { return l.boothBannerText; },
        [](Listing& l, int) -> QString& { return l.city; },
        [](Listing& l, int) -> QString& { return l.paymentBannerText; },
    };
    for (int n = 0; n < 3; ++n)
        t.append({numbered(u"Text4_", n), Kind::Text, n, bannerTexts[n], nullptr, {}});
    for (int n = 0; n < Listing::AmountCount; ++n)
        t.append({numbered(u"Text5_", n),
                  Kind::Text,
                  n,
                  [](Listing& l, int i) -> QString& { return l.amounts[i]; },
                  nullptr,
                  {}});
    const NumberRef banners[2] = {
        [](Listing& l, int) -> int& { return l.showBoothBanner; },
        [](Listing& l, int) -> int& { return l.showPaymentBanner; },
    };
    for (int n = 0; n < 2; ++n)
        t.append({numbered(u"Check2_", n), Kind::Check, n, nullptr, banners[n], u"0"_s});
    for (int i = 0; i < Listing::RowCount; ++i) {
        t.append({numbered(u"Text1_", i), Kind::Text, i,
                  [](Listing& l, int r) -> QString& { return l.rows[r].label; }, nullptr, emptyCell});
        t.append({numbered(u"Text1BackColor_", i), Kind::BackColor, i, nullptr,
                  [](Listing& l, int r) -> int& { return l.rows[r].labelBackColor; }, colour});
        t.append({numbered(u"Text2_", i), Kind::Body, i,
                  [](Listing& l, int r) -> QString& { return l.rows[r].body; }, nullptr, emptyCell});
        t.append({numbered(u"Text2BackColor_", i), Kind::BackColor, i, nullptr,
                  [](Listing& l, int r) -> int& { return l.rows[r].bodyBackColor; }, colour});
        t.append({numbered(u"Check1_", i), Kind::Check, i, nullptr,
                  [](Listing& l, int r) -> int& { return l.rows[r].included; }, u"0"_s});
    }
    for (int i = 0; i < Listing::ImageCount; ++i) {
        t.append({numbered(u"Text6_", i), Kind::Text, i,
                  [](Listing& l, int r) -> QString& { return l.images[r].url; }, nullptr, emptyCell});
        t.append({numbered(u"Check4_", i), Kind::Check, i, nullptr,
                  [](Listing& l, int r) -> int& { return l.images[r].included; }, u"0"_s});
    }
    return t;
}

QList<ListingEntry> buildSiteFormTable() {
    using C = SiteChoice;
    QList<ListingEntry> t;
    t.append({u"CategoryId"_s,
              Kind::Text,
              0,
              [](Listing& l, int) -> QString& { return l.site.categoryId; },
              nullptr,
              {}});
    const std::pair<QString, C> choices[] = {
        {u"ItemCondition"_s, C::ItemCondition}, {u"SalesMode"_s, C::SalesMode},
        {u"ShipSchedule"_s, C::ShipSchedule},   {u"ReturnsAccepted"_s, C::Returns},
        {u"MarkdownRatio"_s, C::MarkdownRatio},
    };
    for (const auto& [key, list] : choices)
        t.append({key, Kind::SiteChoice, int(list), nullptr,
                  [](Listing& l, int i) -> int& {
                      switch (C(i)) {
                      case C::ItemCondition:
                          return l.site.itemCondition;
                      case C::SalesMode:
                          return l.site.salesMode;
                      case C::ShipSchedule:
                          return l.site.shipSchedule;
                      case C::Returns:
                          return l.site.returnsAccepted;
                      case C::MarkdownRatio:
                          break;
                      }
                      return l.site.markdownRatio;
                  },
                  u"-1"_s});
    for (int n = 0; n < SiteForm::ShipMethodCount; ++n)
        t.append({numbered(u"ShipMethod_", n), Kind::Check, n, nullptr,
                  [](Listing& l, int i) -> int& { return l.site.shipMethods[i]; }, u"0"_s});
    t.append({u"OtherShipName"_s,
              Kind::Text,
              0,
              [](Listing& l, int) -> QString& { return l.site.otherShipName; },
              nullptr,
              {}});
    t.append({u"OtherShipFee"_s,
              Kind::Text,
              0,
              [](Listing& l, int) -> QString& { return l.site.otherShipFee; },
              nullptr,
              {}});
    for (int n = 0; n < Listing::ImageCount; ++n)
        t.append({numbered(u"ImageFile_", n),
                  Kind::Text,
                  n,
                  [](Listing& l, int i) -> QString& { return l.site.imageFiles[i]; },
                  nullptr,
                  {}});
    return t;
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

std::optional<int> parseNumber(const ListingEntry& e, const QString& s) {
    const std::optional<int> n = parseDecimal(s);
    if (!n)
        return std::nullopt;
    switch (e.kind) {
    case Kind::Check:
        return (*n >= Unticked && *n <= Greyed) ? n : std::nullopt;
    case Kind::Choice:
        return isValidChoice(e.index, *n) ? n : std::nullopt;
    case Kind::SiteChoice:
        return *n >= -1 && *n < siteChoiceList(SiteChoice(e.index)).size() ? n : std::nullopt;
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

} // namespace

QString ListingEntry::storedForm(const Listing& listing) const {
    switch (kind) {
    case Kind::Text:
        return text(listing);
    case Kind::Body:
        return bodyToStored(text(listing));
    case Kind::Option:
        return storedBoolean(number(listing) == index);
    default:
        return QString::number(number(listing));
    }
}

void ListingEntry::assignStored(Listing& listing, const QString& value) const {
    switch (kind) {
    case Kind::Text:
        text(listing) = value;
        break;
    case Kind::Body:
        text(listing) = bodyFromStored(value);
        break;
    case Kind::Option: {
        int& pair = number(listing);
        pair = applyOptionButton(pair, index, parseStoredBoolean(value).value_or(false));
        break;
    }
    default:
        number(listing) = parseNumber(*this, value).value_or(defaultValue.toInt());
        break;
    }
}

const QList<ListingEntry>& listingEntries() {
    static const QList<ListingEntry> table = buildTable();
    return table;
}

const QList<ListingEntry>& siteFormEntries() {
    static const QList<ListingEntry> table = buildSiteFormTable();
    return table;
}

namespace {

// Every entry a listing file may hold, the 144 first, in the writing order.
const QList<ListingEntry>& allEntries() {
    static const QList<ListingEntry> all = listingEntries() + siteFormEntries();
    return all;
}

} // namespace

Listing parseListing(QByteArrayView bytes) {
    static const ProfileFile::PreparedQueries queries = [] {
        QList<ProfileFile::Query> q;
        for (const ListingEntry& e : allEntries())
            q.append({e.key, e.defaultValue, ValueBufferSize});
        return ProfileFile::PreparedQueries(std::move(q));
    }();
    const QStringList values = ProfileFile::valuesIn(bytes, ProfileFile::BasicSection, queries);
    Listing listing;
    // In the writing order: the two buttons of a pair come one after the other, button 0 first.
    for (qsizetype i = 0; i < values.size(); ++i)
        allEntries()[i].assignStored(listing, values[i]);
    return listing;
}

Listing LoadListing(const QString& path) {
    return readListing(path).listing;
}

ListingRead readListing(const QString& path) {
    sweepStaleTemporaries(path);
    const FileContent content = readFile(path);
    return {parseListing(content.bytes), content.status == FileContent::Failed ? content.error : QString()};
}

WriteResult SaveListing(const Listing& listing, const QString& path) {
    if (path.isEmpty())
        return WriteResult::success();
    QList<ProfileFile::Entry> entries;
    entries.reserve(listingEntries().size());
    for (const ListingEntry& e : listingEntries())
        entries.append({e.key, e.storedForm(listing)});
    // The newer keys only when set, or to clear what the file holds. A value no entry can hold
    // tells a key the file lacks.
    static const QString absent = u"\u0001"_s;
    QList<ProfileFile::Query> held;
    for (const ListingEntry& e : siteFormEntries())
        held.append({e.key, absent, ValueBufferSize});
    const Listing empty;
    QStringList inFile;
    for (qsizetype i = 0; i < siteFormEntries().size(); ++i) {
        const ListingEntry& e = siteFormEntries().at(i);
        const QString value = e.storedForm(listing);
        if (value != e.storedForm(empty)) {
            entries.append({e.key, value});
            continue;
        }
        if (inFile.isEmpty())
            inFile = ProfileFile::readEach(path, ProfileFile::BasicSection, held);
        if (inFile.value(i) != absent)
            entries.append({e.key, value});
    }
    return ProfileFile::writeAll(path, ProfileFile::BasicSection, entries);
}

} // namespace lw
