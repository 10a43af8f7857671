// The page of today's form in the window: what it shows and reads back, its keyboard path and
// names, the category taken from the input page at Paste, and its commands.
#include "WindowFixture.h"

#include "browserapi/BrowserCommand.h"
#include "browserapi/PasteReport.h"
#include "model/SiteForm.h"
#include "ui/BrowserSettingsDialog.h"
#include "ui/MainWindow.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using lw::test::WindowFixture;

// Both types are arguments of browserCommandRequested. QSignalSpy keeps arguments as QVariants,
// and formCommands() takes the command back out with value().
Q_DECLARE_METATYPE(lw::BrowserCommand)
Q_DECLARE_METATYPE(lw::Listing)

class TestSiteFormPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Goes both ways: setListing() fills the boxes, which are checked singly and then by reading
    // the whole listing back; after that the boxes are changed and the listing is read again.
    void showsAndReadsTheListingsPart() {
        WindowFixture f;
        QVERIFY(f.showActive());
        lw::Listing listing;
        listing.title = u"ジャケット"_s;
        listing.site.categoryId = u"2084005223"_s;
        // 0 is a real choice here; "none" is -1, as the read at the end shows.
        listing.site.itemCondition = 0;
        listing.site.salesMode = 1;
        listing.site.shipSchedule = 2;
        listing.site.returnsAccepted = 0;
        // A position in the box's list, not a percentage: 6 is shown as "30".
        listing.site.markdownRatio = 6;
        listing.site.shipMethods[lw::ShipYupack] = lw::Ticked;
        listing.site.otherShipName = u"定形外"_s;
        // Counted from zero, so this is the tenth picture. The nine before it stay empty, and the
        // gap has to survive the round trip.
        listing.site.imageFiles[9] = u"/home/seller/10.jpg"_s;
        f.window().setListing(listing);
        QCOMPARE(f.find<QLineEdit>(u"CategoryId"_s)->text(), u"2084005223"_s);
        QCOMPARE(f.find<QComboBox>(u"SalesMode"_s)->currentText(), u"定額"_s);
        QCOMPARE(f.find<QComboBox>(u"MarkdownRatio"_s)->currentText(), u"30"_s);
        QVERIFY(f.find<QCheckBox>(u"ShipMethod_6"_s)->isChecked());
        // Also covers the fields not looked at one by one above, such as shipSchedule,
        // returnsAccepted and otherShipName.
        QCOMPARE(f.window().listing(), listing);

        // Chosen in the window, read back into the listing; "（指定しない）" chooses none.
        f.find<QComboBox>(u"ItemCondition"_s)->setCurrentIndex(0);
        f.find<QCheckBox>(u"ShipMethod_0"_s)->click();
        f.find<QLineEdit>(u"ImageFile_0"_s)->setText(u"/tmp/1.png"_s);
        const lw::SiteForm read = f.window().listing().site;
        QCOMPARE(read.itemCondition, -1);
        QCOMPARE(read.shipMethods[lw::ShipNekoposu], lw::Ticked);
        QCOMPARE(read.imageFiles[0], u"/tmp/1.png"_s);
    }

    void pageButtonKeysAndNames() {
        WindowFixture f;
        QVERIFY(f.showActive());
        auto* button = f.find<QRadioButton>(u"Option1_4"_s);
        QVERIFY(button);
        button->click();
        // The button and its page share the number at the end of their names. isVisible() is true
        // only inside a shown window, hence showActive() first.
        QVERIFY(f.find<QWidget>(u"Frame1_4"_s)->isVisible());
        QVERIFY(!f.find<QWidget>(u"Frame1_0"_s)->isVisible());
        // Every box has its label's name, and is on the keyboard path.
        for (const QString& name :
             {u"CategoryId"_s, u"ItemCondition"_s, u"SalesMode"_s, u"ShipSchedule"_s, u"ReturnsAccepted"_s,
              u"MarkdownRatio"_s, u"OtherShipName"_s, u"ImageFile_3"_s}) {
            // Looked up as plain QWidget because the names cover both line edits and combo boxes.
            QWidget* box = f.find<QWidget>(name);
            QVERIFY2(box && box->focusPolicy() & Qt::TabFocus, qPrintable(name));
            // An "&" in a label only marks its shortcut letter; left in the accessible name, it
            // would reach screen readers as text.
            QVERIFY2(!box->accessibleName().isEmpty() && !box->accessibleName().contains(u'&'),
                     qPrintable(name));
        }
        QCOMPARE(f.find<QWidget>(u"ItemCondition"_s)->accessibleName(), u"商品の状態(J)"_s);
        QCOMPARE(f.find<QComboBox>(u"ItemCondition"_s)->itemText(0), u"（状態：指定なし）"_s);
        // The object name counts from 0, the spoken name from 1: button 3 belongs to picture 4.
        QCOMPARE(f.find<QWidget>(u"Command5_3"_s)->accessibleName(), u"画像4のファイルを参照"_s);
        f.find<QLineEdit>(u"CategoryId"_s)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"ItemCondition"_s);
    }

    // The page's category fills an empty one only. The second report meets the category the first
    // one left, so "1" must not replace it.
    void categoryTakenFromThePageWhenNone() {
        WindowFixture f;
        QVERIFY(f.showActive());
        lw::PasteReport report;
        report.formFound = true;
        report.rows = report.filled = 31;
        report.categoryFromPage = u"2084005223"_s;
        f.window().showPasteReport(report);
        QCOMPARE(f.window().listing().site.categoryId, u"2084005223"_s);
        // Polled, since the modified mark may follow the change only after events have run.
        QTRY_VERIFY(f.window().isWindowModified()); // the listing changed
        // A category of the listing's own stays.
        report.categoryFromPage = u"1"_s;
        f.window().showPasteReport(report);
        QCOMPARE(f.window().listing().site.categoryId, u"2084005223"_s);
    }

    void formCommands() {
        WindowFixture f;
        QVERIFY(f.showActive());
        // Connected before the trigger: a spy records only what is emitted after it is made.
        QSignalSpy requested(&f.window(), &lw::MainWindow::browserCommandRequested);
        f.find<QAction>(u"mnuT_CheckForm"_s)->trigger();
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.at(0).at(0).value<lw::BrowserCommand>(), lw::BrowserCommand::CheckForm);
        QCOMPARE(f.find<QPushButton>(u"Command4_3"_s)->text(), u"出品フォームを開く"_s);
    }

    void browserSettingsListTheProfiles() {
        WindowFixture f;
        QVERIFY(f.showActive());
        f.find<QAction>(u"mnuT_Browser"_s)->trigger();
        // trigger() has returned with the dialog still open, so it can be found as a child of the
        // window and read without an answering helper.
        auto* dialog = f.window().findChild<lw::BrowserSettingsDialog*>();
        QVERIFY(dialog);
        const QString text = dialog->formProfilesText();
        QVERIFY2(text.contains(u"今日のフォーム（today）— 組み込み"_s), qPrintable(text));
        QVERIFY(text.contains(u"従来のフォーム（classic）— 組み込み"_s));
        // The folder is expected in the platform's own notation, with backslashes on Windows.
        QVERIFY(text.contains(QDir::toNativeSeparators(f.paths().formProfilesFolder())));
        dialog->close();
    }
};

// The class with Q_OBJECT is declared in this .cpp, so moc's output has to be included after it or
// the program does not link.
QTEST_MAIN(TestSiteFormPage)
#include "tst_siteformpage.moc"
