// The markup buttons on the real window (offscreen): each command is one step of its box's undo
// history, and a box that holds only its starting "　" is left alone.

#include "WindowFixture.h"

#include "document/ListingDocument.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

using namespace Qt::StringLiterals;
using namespace lw;
using namespace lw::test;

class TestMarkup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void markupIsOneUndoStep_data();
    void markupIsOneUndoStep();
    void startingTextAloneIsLeftAlone_data();
    void startingTextAloneIsLeftAlone();
};

namespace {

const QStringList PageZero = {u"TopMost=False"_s, u"Option1_0=True"_s};

// The box of `key` ("Text3", "Text1_n", or "Text2_n" for row n's body, shown), with the focus.
QWidget* focusedBox(WindowFixture& f, const QString& key) {
    if (key.startsWith(u"Text2_"_s)) {
        auto* caption = f.find<QLineEdit>(u"Text1_"_s + key.mid(6));
        QTest::mouseClick(caption, Qt::LeftButton); // shows the row's body
        QWidget* body = f.box(key);
        QTest::mouseClick(static_cast<QPlainTextEdit*>(body)->viewport(), Qt::LeftButton);
        return body;
    }
    QWidget* box = f.find<QWidget>(key);
    QTest::mouseClick(box, Qt::LeftButton);
    return box;
}

// What the listing holds for `key`.
QString listed(WindowFixture& f, const QString& key) {
    const Listing& listing = f.window().document().listing();
    if (key == u"Text3")
        return listing.title;
    const auto row = std::size_t(key.mid(6).toInt());
    return key.startsWith(u"Text1_"_s) ? listing.rows[row].label : listing.rows[row].body;
}

void selectAll(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else
        static_cast<QPlainTextEdit*>(box)->selectAll();
}

} // namespace

void TestMarkup::markupIsOneUndoStep_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");  // as the box shows it
    QTest::addColumn<QString>("marked"); // as the listing holds it
    QTest::newRow("the title") << u"Text3"_s << u"限定品"_s << u"<b>限定品</b>"_s;
    QTest::newRow("a caption") << u"Text1_4"_s << u"状態"_s << u"<b>状態</b>"_s;
    QTest::newRow("a body of two lines")
        << u"Text2_6"_s << u"一行目\n二行目"_s << u"<b>一行目\r\n二行目</b>"_s;
}

// Bold on the whole text, then one undo: the box and the listing hold what was typed again.
void TestMarkup::markupIsOneUndoStep() {
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, marked);
    WindowFixture f(PageZero);
    QVERIFY(f.showActive());
    QWidget* box = focusedBox(f, key);
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(typed);
    else
        static_cast<QPlainTextEdit*>(box)->setPlainText(typed);
    const QString before = listed(f, key);
    QCOMPARE(before, QString(typed).replace(u"\n"_s, u"\r\n"_s));
    selectAll(box);
    QTest::mouseClick(f.find<QPushButton>(u"Command1_0"_s), Qt::LeftButton);
    QCOMPARE(listed(f, key), marked);
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        QCOMPARE(line->cursorPosition(), 0);
        line->undo();
    } else {
        auto* body = static_cast<QPlainTextEdit*>(box);
        QCOMPARE(body->textCursor().position(), 0);
        QVERIFY(!body->textCursor().hasSelection());
        body->undo();
    }
    QCOMPARE(listed(f, key), before);
}

void TestMarkup::startingTextAloneIsLeftAlone_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("button");
    QTest::newRow("bold on a caption") << u"Text1_0"_s << 0;
    QTest::newRow("a link on a caption asks nothing") << u"Text1_9"_s << 5;
    QTest::newRow("bold on a body") << u"Text2_2"_s << 0;
    QTest::newRow("a colour on a body asks nothing") << u"Text2_14"_s << 4;
}

void TestMarkup::startingTextAloneIsLeftAlone() {
    QFETCH(QString, key);
    QFETCH(int, button);
    WindowFixture f(PageZero);
    QVERIFY(f.showActive());
    QWidget* box = focusedBox(f, key);
    selectAll(box);
    const QStringList seen = answering({}, [&] {
        QTest::mouseClick(f.find<QPushButton>(u"Command1_"_s + QString::number(button)), Qt::LeftButton);
    });
    QCOMPARE(seen, QStringList());
    QCOMPARE(listed(f, key), EmptyCellText);
    QVERIFY(!f.window().isUnsaved());
}

QTEST_MAIN(TestMarkup)

#include "tst_markup.moc"
