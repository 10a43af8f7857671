// The PNG pictures the program draws against the SVG files they are rendered from: each size of
// each picture is the SVG drawn at that size, pixel for pixel, so that a changed SVG without new
// PNGs fails here. Regenerate with
//   build/dist/lotwright-dist-files src/ui/icons/<name>.svg OUT <sizes…>
// and copy OUT/icons/<size>.png to src/ui/pictures/<name>-<size>.png.
#include "ui/Icons.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pngIsTheSvgDrawn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        const QDir pictures(qEnvironmentVariable("LOTWRIGHT_SOURCE_DIR") + u"/src/ui/pictures"_s);
        int files = 0;
        for (const QString& name : {u"lotwright"_s, u"bold"_s, u"italic"_s, u"underline"_s, u"center"_s}) {
            for (const int size : lw::Icons::pictureSizes(name)) {
                QTest::addRow("%s %d", qPrintable(name), size) << name << size;
                ++files;
            }
        }
        // Every PNG file is one of the table's.
        QCOMPARE(pictures.entryList({u"*.png"_s}, QDir::Files).size(), files);
    }

    void pngIsTheSvgDrawn() {
        QFETCH(QString, name);
        QFETCH(int, size);
        const QString source = qEnvironmentVariable("LOTWRIGHT_SOURCE_DIR");
        QImageReader reader(source + u"/src/ui/icons/"_s + name + u".svg"_s);
        reader.setScaledSize(QSize(size, size));
        const QImage drawn = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!drawn.isNull(), qPrintable(reader.errorString()));
        const QImage kept =
            QImage(u":/pictures/%1-%2.png"_s.arg(name).arg(size)).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(kept.size(), QSize(size, size));
        QVERIFY(kept == drawn);
        // The program's icon offers that size as it is.
        QCOMPARE(lw::Icons::picture(name).pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32),
                 kept);
    }

    // The Windows program's icon (src/app/lotwright.ico) is the program icon's PNG files, each
    // size as it is, in one .ico file (PNG entries, as Windows Vista and later read them).
    void windowsIconIsThePngFiles() {
        const QList<int> sizes = lw::Icons::pictureSizes(u"lotwright"_s);
        QByteArray made;
        QDataStream out(&made, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << quint16(0) << quint16(1) << quint16(sizes.size());
        QList<QByteArray> files;
        quint32 offset = 6 + 16 * quint32(sizes.size());
        for (const int size : sizes) {
            QFile png(u":/pictures/lotwright-%1.png"_s.arg(size));
            QVERIFY(png.open(QIODevice::ReadOnly));
            files.append(png.readAll());
            out << quint8(size % 256) << quint8(size % 256) << quint8(0) << quint8(0) << quint16(1)
                << quint16(32) << quint32(files.last().size()) << offset;
            offset += quint32(files.last().size());
        }
        for (const QByteArray& file : files)
            made += file;
        QFile ico(qEnvironmentVariable("LOTWRIGHT_SOURCE_DIR") + u"/src/app/lotwright.ico"_s);
        QVERIFY(ico.open(QIODevice::ReadOnly));
        QVERIFY2(ico.readAll() == made, "src/app/lotwright.ico is not the PNG files of src/ui/pictures");
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
