// lotwright-dist-files: build-time tool that writes the files of an install that come from the
// program itself, so that they cannot drift from it:
//   <out>/lotwright-listing.xml   the shared-mime-info package of the listing type, the same bytes
//                                 the options dialog installs per user
//   <out>/icons/<n>.png           the program's SVG icon rendered at n×n pixels, for each size given
// Usage: lotwright-dist-files SVG OUTDIR SIZE...
// Exit 0 when every file is written; 1 with one line on standard error otherwise.

#include "platform/FileTypeAssociationXdg.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int fail(const QString& message) {
    std::fputs(qPrintable(u"lotwright-dist-files: "_s + message + u'\n'), stderr);
    return 1;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv); // the SVG image plugin paints through Qt Gui
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4)
        return fail(u"usage: lotwright-dist-files SVG OUTDIR SIZE..."_s);
    const QString svg = arguments[1];
    const QString out = arguments[2];

    if (!QDir().mkpath(out + u"/icons"_s))
        return fail(u"cannot create "_s + out + u"/icons"_s);
    if (!writeFile(out + u"/lotwright-listing.xml"_s, lw::FileTypeAssociationXdg::mimePackage()))
        return fail(u"cannot write "_s + out + u"/lotwright-listing.xml"_s);

    for (const QString& word : arguments.mid(3)) {
        bool ok = false;
        const int size = word.toInt(&ok);
        if (!ok || size <= 0)
            return fail(u"not a size: "_s + word);
        QImageReader reader(svg);
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (image.isNull() || image.size() != QSize(size, size))
            return fail(svg + u": "_s + reader.errorString());
        const QString png = out + u"/icons/"_s + QString::number(size) + u".png"_s;
        QSaveFile file(png);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
            return fail(u"cannot write "_s + png);
    }
    return 0;
}
