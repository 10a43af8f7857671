// Arbitrary bytes as a profile file: the reader, the writer and the listing loader must keep
// their promises whatever the file holds. The work is done on the bytes in memory (valuesIn,
// parseListing, editedImage: the very code the file calls run); the file itself is written without
// a flush and read once per input, so that the target runs thousands of inputs a second.
#include "model/ChoiceLists.h"
#include "storage/Cp932Codec.h"
#include "storage/ListingFile.h"
#include "storage/ProfileFile.h"

#include "FuzzSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

using fuzz::check;
using fuzz::scratch;

namespace {

// The input as the file, without a flush: the page cache is enough for a read that follows.
void put(const QString& path, QByteArrayView data) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        abort();
    if (::write(fd, data.data(), size_t(data.size())) != ssize_t(data.size()))
        abort();
    ::close(fd);
}

const QString Section = u"basicsetting"_s;

QString readOne(QByteArrayView data, const QString& key, const QString& defaultValue, int buffer) {
    return lw::ProfileFile::valuesIn(data, Section, {{key, defaultValue, buffer}}).constFirst();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const QString file = scratch("a.ini");
    static const bool cleanUp = [] {
        atexit([] { QFile::remove(file); });
        return true;
    }();
    (void)cleanUp;
    const QByteArrayView data(reinterpret_cast<const char*>(bytes), qsizetype(size));

    // Reads: never longer than the buffer allows, never a NUL; several keys at once give what each
    // gives alone.
    const QString keys[] = {u"Text3"_s, u"txtid"_s, u"Text2_0"_s, u"ア"_s, u"k"_s};
    const int buffers[] = {0, 1, 2, 3, 256, 1024};
    const QString defaultValue = u"\u3000default  "_s;
    QList<lw::ProfileFile::Query> queries;
    for (const QString& key : keys) {
        for (int buffer : buffers)
            queries.append({key, defaultValue, buffer});
    }
    const QStringList values = lw::ProfileFile::valuesIn(data, Section, queries);
    for (qsizetype i = 0; i < queries.size(); ++i) {
        const QString& value = values[i];
        check(lw::Cp932Codec::encode(value).size() <= qMax(queries[i].bufferSize - 1, 0),
              "read fits its buffer");
        check(!value.contains(QChar(u'\0')), "read has no NUL");
        if (i % 29 == 0)
            check(value == readOne(data, queries[i].key, defaultValue, queries[i].bufferSize),
                  "one key alone");
    }

    // The file gives what its bytes give.
    put(file, data);
    check(lw::ProfileFile::read(file, Section, keys[0], defaultValue, 1024) == values[0 * 6 + 5],
          "file read");
    const lw::Listing listing = lw::parseListing(data);

    // The listing loader yields a valid listing: what 144 single reads give. Each input compares
    // three of the entries, another three from input to input: 144 scans of every input would make
    // the target many times slower. An option button is read with its pair.
    const QList<lw::ListingEntry>& table = lw::listingEntries();
    for (qsizetype i = qsizetype(qHash(data) % 48); i < table.size(); i += 48) {
        lw::Listing one = listing;
        if (table[i].kind == lw::ListingEntry::Kind::Option) {
            const qsizetype first = i - table[i].index;
            table[first].number(one) = lw::NoOption;
            for (qsizetype b = first; b < first + 2; ++b)
                table[b].assignStored(one, readOne(data, table[b].key, table[b].defaultValue, 1024));
        } else {
            table[i].assignStored(one, readOne(data, table[i].key, table[i].defaultValue, 1024));
        }
        check(one == listing, "one read equals the single reads");
    }
    for (int n = 0; n < lw::Listing::ChoiceCount; ++n)
        check(lw::isValidChoice(n, listing.choices[n]), "choice in range");
    for (lw::CheckState s : listing.flags)
        check(s >= lw::Unticked && s <= lw::Greyed, "flag state");
    for (const lw::ItemRow& r : listing.rows)
        check(r.included >= lw::Unticked && r.included <= lw::Greyed, "row state");
    check(listing.shippingPayer >= lw::NoOption && listing.shippingPayer <= 1, "option pair");
    check(listing.shipTiming >= lw::NoOption && listing.shipTiming <= 1, "option pair");
    check(lw::Cp932Codec::encode(listing.title).size() <= 1023, "title fits");

    // A write is read back, and several writes at once give the bytes of the single writes.
    const QList<lw::ProfileFile::Entry> entries = {
        {u"Text3"_s, u" x "_s}, {u"fz"_s, u"①"_s}, {u"FZ"_s, QString()}, {u"k"_s, u"v"_s}};
    QString error;
    QByteArray single = data.toByteArray();
    for (const auto& e : entries) {
        std::optional<QByteArray> next = lw::ProfileFile::editedImage(single, Section, {e}, error);
        check(next.has_value() && error.isEmpty(), "single write");
        single = std::move(*next);
    }
    const std::optional<QByteArray> all = lw::ProfileFile::editedImage(data, Section, entries, error);
    check(all.has_value(), "write of all");
    check(*all == single, "writeAll equals single writes");
    const QStringList written = lw::ProfileFile::valuesIn(
        single, Section,
        {{u"fz"_s, u"d"_s, 256}, {u"Text3"_s, u"d"_s, 256}, {u"k"_s, u"d"_s, 256}, queries[2 * 6 + 5]});
    check(written[0].isEmpty() && written[1] == u"x"_s && written[2] == u"v"_s, "written values read back");
    check(written[3] == values[2 * 6 + 5], "what the writes did not touch reads as before");
    return 0;
}
