// The field table against the real window (offscreen): every field has its control under its
// key and a name the seller sees, field ids name fields as the window does, and each control's
// change reaches the listing document (and the document's changes the controls).

#include "WindowFixture.h"

#include "document/ListingDocument.h"
#include "model/ListingFields.h"
#include "storage/ListingFile.h"
#include "ui/FieldCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>

using namespace Qt::StringLiterals;
using namespace lw;
using namespace lw::test;

class TestFieldTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyFieldHasItsControlAndName();
    void fieldIdsNameFields_data();
    void fieldIdsNameFields();
    void everyControlWritesItsField();
    void documentEditsShowInTheControls();
};

// Each field element's control is in a .ui file under its key (a body: a document of the body
// box; a colour: the box of the field it colours), and the window has a name for it; each box of
// the window's order carries that name for screen readers.
void TestFieldTable::everyFieldHasItsControlAndName() {
    WindowFixture f;
    f.window().ensurePagesMade();
    using Kind = ListingField::Kind;
    for (const ListingEntry& e : listingEntries()) {
        const ListingField& field = *e.field;
        const ListingField& shows = field.kind == Kind::BackColor ? *fieldById(field.colours) : field;
        const QString shownBy = shows.keyOf(e.element);
        QObject* control = shows.kind == Kind::Body
                               ? static_cast<QObject*>(f.window().findChild<QTextDocument*>(shownBy))
                               : f.window().findChild<QWidget*>(shownBy);
        QVERIFY2(control, qPrintable(e.key + u" has no control "_s + shownBy));
        QVERIFY2(!shownName(&f.window(), shownBy).isEmpty(), qPrintable(e.key + u" has no name"_s));
    }
    for (const QString& key : namedControls()) {
        auto* widget = f.window().findChild<QWidget*>(key);
        if (!widget)
            continue; // a body: the body box carries the shown row's name
        QCOMPARE(widget->accessibleName(), shownName(widget));
    }
}

void TestFieldTable::fieldIdsNameFields_data() {
    QTest::addColumn<QString>("name"); // a field id, as a fill row or a Paste report gives it
    QTest::addColumn<QString>("key");  // the control key the window names it by
    QTest::newRow("the title") << u"title"_s << u"Text3"_s;
    QTest::newRow("a labelled box") << u"city"_s << u"Text4_1"_s;
    QTest::newRow("a choice") << u"prefecture"_s << u"Combo1_4"_s;
    QTest::newRow("a flag") << u"bidderRatingLimit"_s << u"Check3_24"_s;
    QTest::newRow("a banner's address") << u"paymentBannerText"_s << u"Text4_2"_s;
    QTest::newRow("an option pair") << u"shipTiming"_s << u"Option3"_s;
    QTest::newRow("a row's body") << u"rowBody[3]"_s << u"Text2_3"_s;
    QTest::newRow("an image address") << u"imageUrl[9]"_s << u"Text6_9"_s;
    QTest::newRow("the description") << u"description"_s << u"Text2"_s;
    QTest::newRow("today's form: the category") << u"categoryId"_s << u"CategoryId"_s;
    QTest::newRow("today's form: a shipping method") << u"shipNekoposu"_s << u"ShipMethod_0"_s;
    QTest::newRow("today's form: an image file") << u"imageFile[2]"_s << u"ImageFile_2"_s;
}

void TestFieldTable::fieldIdsNameFields() {
    QFETCH(QString, name);
    QFETCH(QString, key);
    WindowFixture f;
    f.window().ensurePagesMade();
    const QString shown = shownName(&f.window(), name);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown, shownName(&f.window(), key));
    QCOMPARE(shownName(&f.window(), u"rowBody[15]"_s), QString()); // no such row
    QCOMPARE(shownName(&f.window(), u"noSuchField"_s), QString());
}

// Changing any control as the seller would changes its field of the document, and that field
// only; the unsaved mark follows.
void TestFieldTable::everyControlWritesItsField() {
    WindowFixture f;
    f.window().ensurePagesMade();
    using Kind = ListingField::Kind;
    for (const ListingEntry& e : listingEntries() + siteFormEntries()) {
        if (e.kind == Kind::BackColor || (e.kind == Kind::Option && e.element != 0))
            continue; // colours come from the colour command; a pair is changed once
        f.window().setListing(Listing());
        Listing expected;
        switch (e.kind) {
        case Kind::Text:
            f.find<QLineEdit>(e.key)->setText(u"typed "_s + e.key);
            e.text(expected) = u"typed "_s + e.key;
            break;
        case Kind::Body:
            QTextCursor(f.bodyDocument(e.element)).insertText(u"typed "_s);
            e.text(expected) = u"typed "_s + EmptyCellText;
            break;
        case Kind::Check:
            f.find<QCheckBox>(e.key)->click();
            e.number(expected) = Ticked;
            break;
        case Kind::Choice:
            f.find<QComboBox>(e.key)->setCurrentIndex(2);
            e.number(expected) = 2;
            break;
        case Kind::Option:
            f.find<QRadioButton>(e.field->keyOf(1))->click();
            e.number(expected) = 1;
            break;
        case Kind::SiteChoice: // the first item chooses none
            f.find<QComboBox>(e.key)->setCurrentIndex(2);
            e.number(expected) = 1;
            break;
        case Kind::BackColor:
            break;
        }
        QVERIFY2(f.window().document().listing() == expected, qPrintable(e.key));
        QVERIFY2(f.window().isUnsaved(), qPrintable(e.key));
    }
    // The seller's own text in a drop-down names no item.
    f.window().setListing(Listing());
    auto* quantity = f.find<QComboBox>(u"Combo1_0"_s);
    quantity->setCurrentIndex(1);
    quantity->setEditText(u"12個"_s);
    QCOMPARE(f.window().document().listing().choices[Quantity], NoChoice);
}

// The document's edits show in the controls, those of pages made later included; a box whose
// field did not change keeps what the seller did in it (its undo history).
void TestFieldTable::documentEditsShowInTheControls() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    ListingDocument& document = f.window().document();
    document.edit([](Listing& l) {
        l.city = u"渋谷区"_s;
        l.choices[Prefecture] = 12;
        l.shipTiming = 0;
    });
    QVERIFY(!f.window().findChild<QLineEdit*>(u"Text4_1"_s)); // page 1 is not made yet
    QCOMPARE(f.find<QLineEdit>(u"Text4_1"_s)->text(), u"渋谷区"_s);
    QCOMPARE(f.find<QComboBox>(u"Combo1_4"_s)->currentIndex(), 12);
    QVERIFY(f.find<QRadioButton>(u"Option3_0"_s)->isChecked());

    auto* title = f.find<QLineEdit>(u"Text3"_s);
    QTest::keyClicks(title, u"abc"_s);
    QCOMPARE(document.listing().title, u"abc"_s);
    document.edit([](Listing& l) {
        l.rows[2].label = u"moved"_s;
        l.rows[2].included = Greyed;
        l.rows[4].body = u"one\r\ntwo"_s;
        l.shipTiming = NoOption;
    });
    QCOMPARE(f.find<QLineEdit>(u"Text1_2"_s)->text(), u"moved"_s);
    QCOMPARE(f.find<QCheckBox>(u"Check1_2"_s)->checkState(), Qt::PartiallyChecked);
    QCOMPARE(f.bodyDocument(4)->toPlainText(), u"one\ntwo"_s);
    QVERIFY(!f.find<QRadioButton>(u"Option3_0"_s)->isChecked());
    QVERIFY(title->isUndoAvailable());
    QCOMPARE(title->text(), u"abc"_s);
}

QTEST_MAIN(TestFieldTable)

#include "tst_fieldtable.moc"
