#include "storage/Cp932Codec.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#ifndef Q_OS_WIN
#include <iconv.h>
#endif

using namespace Qt::StringLiterals;

class TestCp932Codec : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void encodeOnly_data();
    void encodeOnly();
    void decodeOnly_data();
    void decodeOnly();
    void wholeTableRoundTrips();
#ifndef Q_OS_WIN
    void agreesWithTheSystemConverterCodeByCode();
#endif
    void tablesAreTheCommittedOnes();
    void longTextsMatchCharacterByCharacter_data();
    void longTextsMatchCharacterByCharacter();
};

// Characters that are in the code page in one spelling: both directions agree.
void TestCp932Codec::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII with backslash and tilde") << u"a\\~Z=1"_s << "a\\~Z=1"_ba;
    QTest::newRow("circled digit one (NEC row 13)") << u"①"_s << "\x87\x40"_ba;
    QTest::newRow("fullwidth tilde") << u"～"_s << "\x81\x60"_ba;
    QTest::newRow("parenthesised kabushiki") << u"㈱"_s << "\x87\x8A"_ba;
    QTest::newRow("taka variant (IBM extension)") << u"髙"_s << "\xFB\xFC"_ba;
    QTest::newRow("ideographic space") << u"\u3000"_s << "\x81\x40"_ba;
    QTest::newRow("half-width katakana") << u"ｱﾝｰ"_s << "\xB1\xDD\xB0"_ba;
    QTest::newRow("hiragana and kanji") << u"あ漢"_s << "\x82\xA0\x8A\xBF"_ba;
    QTest::newRow("second byte in ASCII letter range") << u"ア"_s << "\x83\x41"_ba;
    QTest::newRow("user-defined area") << u"\uE000"_s << "\xF0\x40"_ba;
    QTest::newRow("NUL kept") << u"a\0b"_s << QByteArray("a\0b", 3);
    // The single bytes the code page's table leaves out, as Windows reads and writes them.
    QTest::newRow("0x80 as U+0080") << u"a\u0080b"_s
                                    << "a\x80"
                                       "b"_ba;
    QTest::newRow("0xA0 0xFD 0xFE 0xFF as U+F8F0 to U+F8F3")
        << u"\uF8F0\uF8F1\uF8F2\uF8F3"_s << "\xA0\xFD\xFE\xFF"_ba;
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestCp932Codec::roundTrip() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(lw::Cp932Codec::encode(text), bytes);
    QCOMPARE(lw::Cp932Codec::decode(bytes), text);
}

void TestCp932Codec::encodeOnly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("astral character is one question mark") << u"a𠮷b"_s << "a?b"_ba;
    QTest::newRow("emoji is one question mark") << u"😀😀"_s << "??"_ba;
    QTest::newRow("latin letter outside the code page") << u"é"_s << "?"_ba;
    QTest::newRow("lone high surrogate") << QString(QChar(0xD842)) << "?"_ba;
    QTest::newRow("lone low surrogate before text") << (QString(QChar(0xDFB7)) + u"x"_s) << "?x"_ba;
    QTest::newRow("NEC-selected duplicate goes to the IBM code") << u"纊"_s << "\xFA\x5C"_ba;
    // What input methods on Linux type, kept as the code page's own characters rather than "?".
    QTest::newRow("wave dash as the fullwidth tilde") << u"〜"_s << "\x81\x60"_ba;
    QTest::newRow("minus sign as the fullwidth hyphen-minus") << u"\u2212"_s << "\x81\x7C"_ba;
    QTest::newRow("double vertical line as the parallel sign") << u"\u2016"_s << "\x81\x61"_ba;
    QTest::newRow("em dash as the horizontal bar") << u"\u2014"_s << "\x81\x5C"_ba;
    QTest::newRow("cent, pound and not signs") << u"\u00A2\u00A3\u00AC"_s << "\x81\x91\x81\x92\x81\xCA"_ba;
}

void TestCp932Codec::encodeOnly() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(lw::Cp932Codec::encode(text), bytes);
}

void TestCp932Codec::decodeOnly_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString bad = QString(QChar(0xFFFD));
    QTest::newRow("lead byte before 0xFF") << "\x82\xFF"_ba << (bad + u"\uF8F3"_s);
    QTest::newRow("lead byte at the end") << "a\x82"_ba << (u"a"_s + bad);
    QTest::newRow("lead byte before CR LF keeps the line end") << "\x82\r\n"_ba << (bad + u"\r\n"_s);
    QTest::newRow("unassigned pair is one replacement") << "\x85\x40z"_ba << (bad + u"z"_s);
    QTest::newRow("NEC-selected IBM row") << "\xED\x40"_ba << u"纊"_s;
}

void TestCp932Codec::decodeOnly() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(lw::Cp932Codec::decode(bytes), text);
}

// Every double-byte code that decodes to a character encodes to a code that decodes to the same
// character: nothing typed by a seller changes across a save and reload.
void TestCp932Codec::wholeTableRoundTrips() {
    int mapped = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const QByteArray pair(1, static_cast<char>(lead));
            const QByteArray bytes = pair + static_cast<char>(trail);
            const QString text = lw::Cp932Codec::decode(bytes);
            QCOMPARE(text.size(), 1);
            if (text[0] == QChar(0xFFFD))
                continue;
            ++mapped;
            const QByteArray again = lw::Cp932Codec::encode(text);
            QVERIFY2(lw::Cp932Codec::decode(again) == text, bytes.toHex().constData());
        }
    }
    QVERIFY(mapped > 7900); // JIS X 0208 plus the vendor rows and the user-defined area
}

#ifndef Q_OS_WIN
// The codec's tables against glibc's converter asked one code at a time: every single byte and
// every pair read, and every BMP unit written, as the converter reads and writes it on its own.
// Only the five single bytes that Windows maps and the converter does not differ.
void TestCp932Codec::agreesWithTheSystemConverterCodeByCode() {
    iconv_t toUnicode = iconv_open("UTF-16LE", "CP932");
    iconv_t fromUnicode = iconv_open("CP932", "UTF-16LE");
    QVERIFY(toUnicode != reinterpret_cast<iconv_t>(-1) && fromUnicode != reinterpret_cast<iconv_t>(-1));
    const auto convert = [](iconv_t converter, QByteArray in) -> QByteArray {
        char out[16];
        char* inPtr = in.data();
        char* outPtr = out;
        size_t inLeft = size_t(in.size());
        size_t outLeft = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            return {};
        return QByteArray(out, qsizetype(sizeof out - outLeft));
    };
    const QByteArray windowsSingles = "\x80\xA0\xFD\xFE\xFF"_ba;

    for (int code = 0; code < 0x10000; ++code) {
        const bool isPair = code > 0xFF;
        const auto lead = static_cast<unsigned char>(isPair ? code >> 8 : code);
        const auto trail = static_cast<unsigned char>(code & 0xFF);
        if (isPair ? !lw::Cp932Codec::isLeadByte(lead) || trail < 0x40 || trail > 0xFC || trail == 0x7F
                   : lw::Cp932Codec::isLeadByte(lead) || windowsSingles.contains(char(lead)))
            continue;
        QByteArray bytes(1, char(lead));
        if (isPair)
            bytes.append(char(trail));
        const QByteArray unit = convert(toUnicode, bytes);
        const QString expected =
            unit.size() == 2 ? QString(QChar(char16_t(uchar(unit[0]) | uchar(unit[1]) << 8))) : u"\uFFFD"_s;
        QVERIFY2(lw::Cp932Codec::decode(bytes) == expected, bytes.toHex().constData());
    }
    for (int unit = 0; unit < 0x10000; ++unit) {
        const QChar character{char16_t(unit)};
        if (character.isSurrogate() || (unit >= 0xF8F0 && unit <= 0xF8F3) || unit == 0x80)
            continue;
        QByteArray expected = convert(fromUnicode, QByteArray(1, char(unit & 0xFF)).append(char(unit >> 8)));
        if (expected.isEmpty())
            expected = "?"_ba;
        QVERIFY2(lw::Cp932Codec::encode(QString(character)) == expected,
                 QByteArray::number(unit, 16).constData());
    }
    iconv_close(toUnicode);
    iconv_close(fromUnicode);
}
#endif

// Both directions of the codec written out as text, one line per code ("d <code> <unit>") and per
// unit ("e <unit> <code>") that the code page has, against the file of the tables made on Linux
// (from glibc's converter): the Windows build makes its tables from Windows' own converter, and the
// two must be the same byte for byte. A mismatch writes the tables made here beside the test.
void TestCp932Codec::tablesAreTheCommittedOnes() {
    QByteArray made;
    const auto hex = [](int value) {
        return QByteArray::number(value, 16).rightJustified(4, '0');
    };
    for (int code = 0; code < 0x10000; ++code) {
        const bool isPair = code > 0xFF;
        const auto lead = static_cast<unsigned char>(isPair ? code >> 8 : code);
        const auto trail = static_cast<unsigned char>(code & 0xFF);
        if (isPair ? !lw::Cp932Codec::isLeadByte(lead) || trail < 0x40 || trail > 0xFC || trail == 0x7F
                   : lw::Cp932Codec::isLeadByte(lead))
            continue;
        QByteArray bytes(1, char(lead));
        if (isPair)
            bytes.append(char(trail));
        const QString text = lw::Cp932Codec::decode(bytes);
        if (text != u"\uFFFD"_s)
            made += "d " + hex(code) + ' ' + hex(text.at(0).unicode()) + '\n';
    }
    for (int unit = 0; unit < 0x10000; ++unit) {
        const QChar character{char16_t(unit)};
        if (character.isSurrogate())
            continue;
        const QByteArray bytes = lw::Cp932Codec::encode(QString(character));
        if (bytes != "?"_ba || unit == '?')
            made += "e " + hex(unit) + ' ' + bytes.toHex() + '\n';
    }
    QFile committed(qEnvironmentVariable("LOTWRIGHT_FIXTURES") + u"/storage/cp932-tables.txt"_s);
    QVERIFY(committed.open(QIODevice::ReadOnly));
    const QByteArray expected = committed.readAll();
    if (made != expected) {
        QFile out(QCoreApplication::applicationDirPath() + u"/cp932-tables.made.txt"_s);
        if (out.open(QIODevice::WriteOnly))
            out.write(made);
        const QList<QByteArray> a = made.split('\n');
        const QList<QByteArray> b = expected.split('\n');
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        QFAIL(qPrintable(u"first difference at line %1: made \"%2\", committed \"%3\""_s.arg(i + 1).arg(
            QString::fromLatin1(a.value(i)), QString::fromLatin1(b.value(i)))));
    }
}

void TestCp932Codec::longTextsMatchCharacterByCharacter_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("kanji") << u"漢"_s << "\x8A\xBF"_ba;
    QTest::newRow("half-width katakana (above U+8000)") << u"ｱ"_s << "\xB1"_ba;
    QTest::newRow("circled digit") << u"①"_s << "\x87\x40"_ba;
    QTest::newRow("latin letter outside the code page") << u"é"_s << "?"_ba;
    QTest::newRow("astral character") << u"𠮷"_s << "?"_ba;
    QTest::newRow("lone low surrogate") << QString(QChar(0xDFB7)) << "?"_ba;
    QTest::newRow("DEL, the last ASCII unit") << u"\x7F"_s << "\x7F"_ba;
}

// Runs of ASCII are copied in blocks: a character at any place in or after a long run, or several
// in a row, comes out as it does on its own, and so does the text after it.
void TestCp932Codec::longTextsMatchCharacterByCharacter() {
    QFETCH(QString, character);
    QFETCH(QByteArray, bytes);

    const QString ascii = u"<td bgcolor=#FFFFFF>0123456789abcdefghijklmnopqrstuvwxyz</td>"_s;
    const QByteArray asciiBytes = ascii.toLatin1();
    for (int at = 0; at <= ascii.size(); ++at) {
        for (int repeat = 1; repeat <= 3; repeat += 2) {
            const QString text = ascii.left(at) + character.repeated(repeat) + ascii.mid(at);
            const QByteArray expected = asciiBytes.left(at) + bytes.repeated(repeat) + asciiBytes.mid(at);
            QCOMPARE(lw::Cp932Codec::encode(text), expected);
            if (bytes != "?"_ba)
                QCOMPARE(lw::Cp932Codec::decode(expected), text);
        }
    }
    // Appending writes after what the buffer already holds.
    QByteArray line = "k="_ba;
    lw::Cp932Codec::encodeAppend(QString(ascii + character), line);
    QCOMPARE(line, "k="_ba + asciiBytes + bytes);
}

QTEST_GUILESS_MAIN(TestCp932Codec)
#include "tst_cp932codec.moc"
