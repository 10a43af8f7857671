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

// The entries of the fields of the first file format (`whenSet` false) or of the newer ones (true)
// in the order SaveListing writes them, from the field table.
QList<ListingEntry> buildTable(bool whenSet) {
    QList<const ListingField*> fields;
    for (const ListingField& field : listingFields()) {
        if (field.whenSet == whenSet)
            fields.append(&field);
    }
    QList<ListingEntry> t;
    for (const FieldElement& e : elementsInOrder(fields)) {
        const ListingField& f = *e.field;
        const int buttons = f.kind == Kind::Option ? 2 : 1;
        for (int button = 0; button < buttons; ++button) {
            const int element = f.kind == Kind::Option ? button : e.element;
            t.append({f.keyOf(element), f.kind, f.kind == Kind::Option ? button : f.indexOf(element),
                      f.textField, f.numberField, f.defaultValue, &f, element});
        }
    }
    return t;
}

// A decimal integer with an optional sign and nothing else, within 32 bits.
std::optional<int> parseDecimal(const QString& s) {
    bool ok = false;
    const qsizetype digitsFrom = (s.startsWith(u'-') || s.startsWith(u'+')) ? 1 : 0;
    // Rejects the empty text and a sign without digits.
    if (s.size() == digitsFrom)
        return std::nullopt;
    // Checked by hand because toInt would also accept white space around the number: " 12" is
    // refused here.
    for (qsizetype i = digitsFrom; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return std::nullopt;
    }
    // Only the range can still fail: "2147483648" is one too large for an int and gives nullopt.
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
    // Stored breaks come back as CR LF whatever they were before saving: a body with a lone LF is
    // changed to CR LF by a save and a load.
    return s.replace(u"<br>"_s, u"\r\n"_s, Qt::CaseSensitive);
}

// Every CR LF, and any lone CR or LF, to "<br>": a raw line break would split the stored line.
QString bodyToStored(const QString& body) {
    // Most of the work is skipped for a body without breaks, which is returned as it is.
    if (!body.contains(u'\n') && !body.contains(u'\r'))
        return body;
    QString out;
    out.reserve(body.size());
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'\r' || c == u'\n') {
            // Steps over the LF of a CR LF so that the pair gives one "<br>". LF followed by CR is
            // two breaks: "a", CR LF, "b", LF CR, "c" becomes "a<br>b<br><br>c".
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
        // A button is stored as true when the shared number equals its index.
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
        // `pair` is a reference to the number both buttons share, so the second button's call
        // starts from what the first one left. A value that is not a stored boolean counts as
        // false.
        int& pair = number(listing);
        pair = applyOptionButton(pair, index, parseStoredBoolean(value).value_or(false));
        break;
    }
    default:
        // Text that is no number, or a number outside the kind's range, falls back to the entry's
        // default: "abc" for a tick gives 0. The numeric defaults must therefore be readable by
        // toInt.
        number(listing) = parseNumber(*this, value).value_or(defaultValue.toInt());
        break;
    }
}

const QList<ListingEntry>& listingEntries() {
    static const QList<ListingEntry> table = buildTable(false);
    return table;
}

const QList<ListingEntry>& siteFormEntries() {
    static const QList<ListingEntry> table = buildTable(true);
    return table;
}

namespace {

// Every entry a listing file may hold, those of the first file format first, in the writing order.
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
    // Drops the error text; a caller that has to notice a failed read needs readListing.
    return readListing(path).listing;
}

ListingRead readListing(const QString& path) {
    sweepStaleTemporaries(path);
    const FileContent content = readFile(path);
    // A listing is returned even after a failed read, parsed from whatever bytes the result holds.
    // Only the status Failed fills the error, so other outcomes look like success here.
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
