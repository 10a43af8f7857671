// The window's editable choice boxes, which make their drop-down list only when it is first shown.
#include "ui/ChoiceBox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class TestChoiceBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editableLikeQComboBox();
    void typing_data();
    void typing();
    void choicesLikeAddItems_data();
    void choicesLikeAddItems();
    void listScrollsAsNeeded();
};

void TestChoiceBox::editableLikeQComboBox() {
    lw::ChoiceBox box;
    QVERIFY(box.isEditable());
    QCOMPARE(QString::fromLatin1(box.metaObject()->className()), u"QComboBox"_s);
    QVERIFY(box.lineEdit());
    QCOMPARE(box.lineEdit()->palette(), box.palette());
    // The completer of an editable QComboBox, once the box can be typed in.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Shift);
    QCompleter* completer = box.completer();
    QVERIFY(completer);
    QCOMPARE(completer->model(), box.model());
    QCOMPARE(completer->widget(), &box);
    QCOMPARE(completer->completionMode(), QCompleter::InlineCompletion);
    QCOMPARE(completer->caseSensitivity(), Qt::CaseInsensitive);
}

void TestChoiceBox::typing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("intoLineEdit"); // keys sent to the line edit rather than the box
    QTest::newRow("prefix completes inline") << u"ya"_s << u"yamato"_s << 1 << false;
    QTest::newRow("case does not matter") << u"SA"_s << u"SAgawa"_s << 0 << false;
    QTest::newRow("no item: the text stays") << u"post"_s << u"post"_s << -1 << false;
    QTest::newRow("prefix typed into the line edit") << u"ya"_s << u"yamato"_s << 1 << true;
}

// Typed text against the two items; the result is compared with that of a plain editable
// QComboBox as well, so that the box keeps behaving as one.
void TestChoiceBox::typing() {
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(bool, intoLineEdit);
    lw::ChoiceBox box;
    QComboBox plain;
    plain.setEditable(true);
    box.setChoices({u"sagawa"_s, u"yamato"_s});
    plain.addItems({u"sagawa"_s, u"yamato"_s});
    plain.setCurrentIndex(-1);
    for (QComboBox* each : {static_cast<QComboBox*>(&box), &plain}) {
        each->setInsertPolicy(QComboBox::NoInsert);
        each->show();
        QVERIFY(QTest::qWaitForWindowExposed(each));
        each->activateWindow();
        if (intoLineEdit)
            each->lineEdit()->setFocus();
        else
            each->setFocus();
        QTest::keyClicks(intoLineEdit ? static_cast<QWidget*>(each->lineEdit()) : each, typed);
        QCOMPARE(each->currentText(), text);
        QTest::keyClick(each, Qt::Key_Return);
        QCOMPARE(each->currentIndex(), index);
        QCOMPARE(each->count(), 2); // nothing typed is added
    }
}

// setChoices() against addItems() + setCurrentIndex(-1) on a plain editable QComboBox: on a fresh
// box (the quiet way), after the list or the completer was made, after an item was chosen, and
// with items already there.
void TestChoiceBox::choicesLikeAddItems_data() {
    QTest::addColumn<QString>("before");
    QTest::newRow("fresh box") << u"fresh"_s;
    QTest::newRow("list made") << u"list"_s;
    QTest::newRow("completer made") << u"completer"_s;
    QTest::newRow("item chosen") << u"chosen"_s;
}

void TestChoiceBox::choicesLikeAddItems() {
    QFETCH(QString, before);
    const QStringList first = {u"北海道"_s, u"青森県"_s};
    const QStringList items = {u"岩手県"_s, u"宮城県"_s, u"Akita 秋田県"_s};
    lw::ChoiceBox box;
    QComboBox plain;
    plain.setEditable(true);
    for (QComboBox* each : {static_cast<QComboBox*>(&box), &plain}) {
        if (before == u"list")
            QVERIFY(each->view());
        if (before == u"completer")
            QTest::keyClick(each, Qt::Key_Shift);
        if (before == u"chosen") {
            each->addItems(first);
            each->setCurrentIndex(1);
        }
    }
    box.setChoices(items);
    plain.addItems(items);
    plain.setCurrentIndex(-1);

    QCOMPARE(box.count(), plain.count());
    for (int i = 0; i < plain.count(); ++i)
        QCOMPARE(box.itemText(i), plain.itemText(i));
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.currentText(), plain.currentText());
    QCOMPARE(box.lineEdit()->text(), QString());
    // The list and the completer see every item.
    QCOMPARE(box.view()->model()->rowCount(), plain.count());
    box.setCurrentIndex(box.count() - 1);
    QCOMPARE(box.currentText(), items.last());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setCurrentIndex(-1);
    box.setFocus();
    QTest::keyClicks(&box, u"ak"_s);
    QCOMPARE(box.currentText(), u"akita 秋田県"_s); // completed inline, as typed
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.currentIndex(), box.count() - 1);
}

void TestChoiceBox::listScrollsAsNeeded() {
    lw::ChoiceBox box;
    QStringList items;
    for (int i = 0; i < 40; ++i)
        items.append(QString::number(i));
    box.setChoices(items);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    QCOMPARE(box.view()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(box.view()->model()->rowCount(), 40);
    QTRY_VERIFY(box.view()->isVisible());
    box.hidePopup();
}

QTEST_MAIN(TestChoiceBox)
#include "tst_choicebox.moc"
