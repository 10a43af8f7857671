// Arbitrary bytes as a profile file: the reader, the writer and the listing loader must keep
// their promises whatever the file holds.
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
#include <unistd.h>

using namespace Qt::StringLiterals;

using fuzz::check;
using fuzz::scratch;

namespace {

void put(const QString& path, const uint8_t* data, size_t size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString file = scratch("a.ini");
    static const QString other = scratch("b.ini");
    static const bool cleanUp = [] {
        atexit([] {
            QFile::remove(file);
            QFile::remove(other);
        });
        return true;
    }();
    (void)cleanUp;
    const QString section = u"basicsetting"_s;

    // Reads: never longer than the buffer allows, never a NUL.
    put(file, data, size);
    const QString keys[] = {u"Text3"_s, u"txtid"_s, u"Text2_0"_s, u"ア"_s, u"k"_s};
    const int buffers[] = {0, 1, 2, 3, 256, 1024};
    for (const QString& key : keys) {
        for (int buffer : buffers) {
            const QString value = lw::ProfileFile::read(file, section, key, u"\u3000default"_s, buffer);
            check(lw::Cp932Codec::encode(value).size() <= qMax(buffer - 1, 0), "read fits its buffer");
            check(!value.contains(QChar(u'\0')), "read has no NUL");
        }
    }

    // The listing loader yields a valid listing: what 144 single reads of the file give.
    const lw::Listing listing = lw::LoadListing(file);
    lw::Listing perKey;
    for (const lw::ListingEntry& e : lw::listingEntries())
        e.assignStored(perKey, lw::ProfileFile::read(file, section, e.key, e.defaultValue, 1024));
    check(listing == perKey, "one read equals the single reads");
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
    put(other, data, size);
    for (const auto& e : entries)
        check(lw::ProfileFile::write(file, section, e.first, e.second).ok, "single write");
    check(lw::ProfileFile::writeAll(other, section, entries).ok, "write of all");
    check(get(file) == get(other), "writeAll equals single writes");
    check(lw::ProfileFile::read(file, section, u"fz", u"d"_s, 256).isEmpty(), "written value read back");
    check(lw::ProfileFile::read(file, section, u"Text3", u"d"_s, 256) == u"x"_s, "written value read back");
    return 0;
}
