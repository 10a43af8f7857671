// Writes the listing file's entries, in their order, one "key<TAB>default" line each (UTF-8), to
// the file named by the first argument: the key list tests/fixtures/html/make-fixtures.py reads,
// so that the fixtures follow the field table instead of keeping a copy of it.

#include "storage/ListingFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_listing_entries <file>\n");
        return 2;
    }
    QByteArray text;
    for (const lw::ListingEntry& e : lw::listingEntries())
        text += e.key.toUtf8() + '\t' + e.defaultValue.toUtf8() + '\n';
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        std::fprintf(stderr, "write_listing_entries: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
