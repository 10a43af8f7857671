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
    for (QComboBox* each : {static_cast<QComboBox*>(&box), &plain}) {
        each->setInsertPolicy(QComboBox::NoInsert);
        each->addItems({u"sagawa"_s, u"yamato"_s});
        each->setCurrentIndex(-1);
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

void TestChoiceBox::listScrollsAsNeeded() {
    lw::ChoiceBox box;
    for (int i = 0; i < 40; ++i)
        box.addItem(QString::number(i));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    QCOMPARE(box.view()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QTRY_VERIFY(box.view()->isVisible());
    box.hidePopup();
}

QTEST_MAIN(TestChoiceBox)
#include "tst_choicebox.moc"
