// Arbitrary bytes as a listing file and as the settings file: the description built from them
// must keep its promises whatever they hold.
#include "html/HtmlCode.h"
#include "storage/Cp932Codec.h"
#include "storage/ListingFile.h"
#include "storage/Settings.h"

#include "FuzzSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

using namespace Qt::StringLiterals;

using fuzz::check;
using fuzz::scratch;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString settingsFile = scratch("settings.ini");
    static const QString description = scratch("temp.html");
    static const bool cleanUp = [] {
        atexit([] {
            QFile::remove(settingsFile);
            QFile::remove(description);
        });
        return true;
    }();
    (void)cleanUp;

    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const lw::Listing listing = lw::parseListing(bytes);
    {
        QFile f(settingsFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        f.write(bytes.data(), bytes.size());
    }
    lw::Settings settings(settingsFile);
    const lw::HtmlSettings html = lw::readHtmlSettingsWithStoredSellerId(settings);
    settings.setSellerId(html.sellerId);

    // Every line is one line: the texts of a file never hold a line break, and a body's breaks
    // come back as "<br>".
    const QStringList lines = lw::htmlLines(listing, html);
    QByteArray joined;
    for (const QString& line : lines) {
        check(!line.contains(u'\r') && !line.contains(u'\n'), "a line without line breaks");
        joined += lw::Cp932Codec::encode(line) + "\r\n";
    }
    const QByteArray built = lw::htmlBytes(listing, html);
    check(built == joined, "htmlBytes is the encoded lines with CR LF");

    // The file HtmlCode writes holds the same bytes.
    check(lw::HtmlCode(listing, settings, description).ok, "HtmlCode writes");
    QFile written(description);
    check(written.open(QIODevice::ReadOnly) && written.readAll() == built, "the file holds htmlBytes");
    return 0;
}
