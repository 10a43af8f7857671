// The main window's controls on the real widgets (offscreen): each shows its field of the
// listing and reads it back, in a light and a dark theme, with a real settings file in a temporary
// program folder; every dialog is answered the way a seller would.
#include "WindowFixture.h"
#include "WindowProbes.h"

#include "document/ListingDocument.h"
#include "model/ChoiceLists.h"
#include "storage/ListingFile.h"
#include "ui/Contrast.h"
#include "ui/Controls.h"
#include "ui/OptionsDialog.h"
#include "ui/WidgetValues.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace lw;
using lw::test::answering;
using lw::test::baseColour;
using lw::test::clickInto;
using lw::test::name;
using lw::test::shownBodies;
using lw::test::shownPages;
using lw::test::WindowFixture;

class TestWindowControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shownRowIsMarked();
    void readableInADarkTheme_data();
    void readableInADarkTheme();
    void startingTextIsSelected_data();
    void startingTextIsSelected();
    void everyEntryHasItsControl();
    void coloursLiveInTheBoxes();
    void pagesMadeLaterKeepTheListing();
    void markupPicturesFollowThePalette();
    void greyedBoxOnlyFromFile();
    void typedChoiceSelectsNothing();
    void optionPairsStartEmpty();
    void browserCommandsCarryTheListing_data();
    void browserCommandsCarryTheListing();
    void browserError();
    void boothPageAsksForTheSellerId();
};

// ---- controls

// Each of the 144 entries of the listing file is shown by the control its key names and read back
// from it: a listing in which every field differs from the empty listing and from its neighbours.
namespace {

// A listing with every field away from its default, on every page.
Listing listingWithEveryField() {
    Listing listing;
    listing.title = u"題"_s;
    listing.titleBackColor = 0x000001;
    for (int i = 0; i < Listing::RowCount; ++i) {
        ItemRow& row = listing.rows[std::size_t(i)];
        row.label = u"見出し%1"_s.arg(i);
        row.body = u"本文%1\r\n二行目"_s.arg(i);
        row.labelBackColor = 0x010000 + i;
        row.bodyBackColor = 0x020000 + i;
        row.included = i % 2 ? Ticked : Greyed;
    }
    for (int i = 0; i < Listing::FlagCount; ++i)
        listing.flags[std::size_t(i)] = i % 2 ? Ticked : Greyed;
    for (int i = 0; i < Listing::ChoiceCount; ++i)
        listing.choices[std::size_t(i)] = int(choiceList(i).size()) - 1;
    listing.shippingPayer = 1;
    listing.shipTiming = 0;
    listing.boothBannerText = u"出品中"_s;
    listing.city = u"横浜市"_s;
    listing.paymentBannerText = u"かんたん決済"_s;
    for (int i = 0; i < Listing::AmountCount; ++i)
        listing.amounts[std::size_t(i)] = QString::number(1000 + i);
    listing.showBoothBanner = Ticked;
    listing.showPaymentBanner = Greyed;
    for (int i = 0; i < Listing::ImageCount; ++i) {
        listing.images[std::size_t(i)].url = u"https://example.jp/%1.jpg"_s.arg(i);
        listing.images[std::size_t(i)].included = i % 2 ? Greyed : Ticked;
    }
    return listing;
}

} // namespace

// The caption of the row whose body is shown is marked, and only that one.
void TestWindowControls::shownRowIsMarked() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    const auto marked = [&] {
        QList<int> rows;
        for (int n = 0; n < Listing::RowCount; ++n) {
            auto* caption = f.find<QLineEdit>(name(u"Text1", n));
            if (caption->font().bold())
                rows << n;
            // Said to screen readers too.
            if (caption->font().bold() == caption->accessibleDescription().isEmpty())
                rows << -1;
        }
        return rows;
    };
    QCOMPARE(marked(), QList<int>{}); // no body chosen yet
    clickInto(f, 7);
    QCOMPARE(marked(), QList<int>{7});
    clickInto(f, 22); // the body of row 7: still row 7
    QCOMPARE(marked(), QList<int>{7});
    clickInto(f, 50); // the title: the body shown stays, and so does its mark
    QCOMPARE(marked(), QList<int>{7});
    clickInto(f, 3);
    QCOMPARE(marked(), QList<int>{3});
    QTest::mouseClick(f.find<QPushButton>(u"Command3_1"_s), Qt::LeftButton); // row down
    QCOMPARE(shownBodies(f), QList<int>{4});
    QCOMPARE(marked(), QList<int>{4});
    QVERIFY(!f.find<QLineEdit>(u"Text1_3"_s)->font().bold());
    QCOMPARE(f.find<QLineEdit>(u"Text1_3"_s)->font().pixelSize(), MainWindow::windowFont().pixelSize());
}

// Every coloured box and the status line's warning read in a light and in a dark theme: the text
// of a box the seller coloured contrasts with the colour, a box of the theme's colour keeps the
// theme's text, and the warning colour reaches 4.5:1 on the status line.
void TestWindowControls::readableInADarkTheme_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light theme") << false;
    QTest::newRow("dark theme") << true;
}

void TestWindowControls::readableInADarkTheme() {
    QFETCH(bool, dark);
    const QPalette before = QApplication::palette();
    QPalette theme = before;
    if (dark) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            theme.setColor(group, QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
            theme.setColor(group, QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
            theme.setColor(group, QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
            theme.setColor(group, QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
        }
    }
    QApplication::setPalette(theme);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });

    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    Listing listing;
    listing.title = u"♡"_s; // a character outside the code page: a warning in the status line
    listing.titleBackColor = 0xFFFFFF;
    listing.rows[0].labelBackColor = 0x800000; // navy
    listing.rows[1].labelBackColor = 0x00FFFF; // yellow
    f.window().setListing(listing);
    for (const QString& box : {u"Text3"_s, u"Text1_0"_s, u"Text1_1"_s, u"Text1_2"_s}) {
        const QPalette colours = f.find<QWidget>(box)->palette();
        const double ratio = Contrast::ratio(colours.color(QPalette::Active, QPalette::Base),
                                             colours.color(QPalette::Active, QPalette::Text));
        QVERIFY2(ratio >= Contrast::ForText, qPrintable(box + u' ' + QString::number(ratio)));
    }
    QCOMPARE(f.find<QWidget>(u"Text1_2"_s)->palette().color(QPalette::Text), theme.color(QPalette::Text));

    QLabel* warning = nullptr;
    for (QLabel* part : f.window().statusBar()->findChildren<QLabel*>()) {
        if (part->text().contains(u"♡"_s))
            warning = part;
    }
    QVERIFY(warning);
    const QColor text = warning->palette().color(QPalette::WindowText);
    QVERIFY(text != f.window().statusBar()->palette().color(QPalette::WindowText)); // still a warning
    QVERIFY(text.red() > text.green() && text.red() > text.blue());                 // and red
    const double ratio = Contrast::ratio(text, f.window().statusBar()->palette().color(QPalette::Window));
    QVERIFY2(ratio >= Contrast::ForText, qPrintable(QString::number(ratio)));
}

// A caption, body or image address holding only its starting "　" selects it when it takes the
// focus, so that the first key replaces it; one holding anything else is typed into as usual.
void TestWindowControls::startingTextIsSelected_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<QString>("start"); // empty: the box's starting text
    for (bool byMouse : {true, false}) {
        const char* how = byMouse ? "click" : "tab";
        QTest::addRow("caption, %s", how) << u"Text1_4"_s << 0 << byMouse << QString();
        QTest::addRow("body, %s", how) << u"Text2_4"_s << 0 << byMouse << QString();
        QTest::addRow("image address, %s", how) << u"Text6_2"_s << 3 << byMouse << QString();
    }
    QTest::newRow("caption with a text of its own") << u"Text1_4"_s << 0 << true << u"ab"_s;
    QTest::newRow("body with a text of its own") << u"Text2_4"_s << 0 << true << u"ab"_s;
    QTest::newRow("body with two starting spaces") << u"Text2_4"_s << 0 << true << u"　　"_s;
}

void TestWindowControls::startingTextIsSelected() {
    QFETCH(QString, box);
    QFETCH(int, page);
    QFETCH(bool, byMouse);
    QFETCH(QString, start);
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_"_s + QString::number(page) + u"=True"_s});
    QVERIFY(f.showActive());
    auto* widget = f.box(box);
    auto* line = qobject_cast<QLineEdit*>(widget);
    auto* body = qobject_cast<QPlainTextEdit*>(widget);
    const auto text = [&] {
        return line ? line->text() : body->toPlainText();
    };
    QCOMPARE(text(), u"　"_s);
    if (!start.isEmpty()) {
        if (line)
            line->setText(start);
        else
            body->setPlainText(start);
    }
    if (body) {
        clickInto(f, 4); // the caption shows its body
        if (byMouse) {
            QTest::mouseClick(body->viewport(), Qt::LeftButton);
        } else {
            QTest::keyClick(f.find<QLineEdit>(u"Text1_4"_s), Qt::Key_Tab);
        }
    } else if (byMouse) {
        QTest::mouseClick(line, Qt::LeftButton);
    } else {
        line->setFocus(Qt::TabFocusReason);
    }
    QVERIFY(widget->hasFocus());
    QCoreApplication::processEvents();
    QTest::keyClicks(widget, u"x"_s);
    if (start.isEmpty()) {
        QCOMPARE(text(), u"x"_s);
    } else {
        QCOMPARE(text().size(), start.size() + 1);
        QVERIFY(text().contains(u'x'));
    }
}

void TestWindowControls::everyEntryHasItsControl() {
    const Listing listing = listingWithEveryField();
    WindowFixture f;
    f.window().setListing(listing);
    for (const ListingEntry& e : listingEntries()) {
        const QString key = e.key;
        switch (e.kind) {
        case ListingEntry::Kind::Text:
            QCOMPARE(f.find<QLineEdit>(key)->text(), e.text(listing));
            break;
        case ListingEntry::Kind::Body:
            QCOMPARE(f.bodyDocument(key.mid(6).toInt())->toPlainText(),
                     QString(e.text(listing)).replace(u"\r\n"_s, u"\n"_s));
            break;
        case ListingEntry::Kind::BackColor: {
            QWidget* box = f.box(QString(key).remove(u"BackColor"_s));
            QVERIFY2(box, qPrintable(key));
            QCOMPARE(baseColour(box), WidgetValues::displayColour(e.number(listing), box->palette()));
            break;
        }
        case ListingEntry::Kind::Check:
            QCOMPARE(WidgetValues::check(f.find<QCheckBox>(key)), e.number(listing));
            break;
        case ListingEntry::Kind::Choice:
            QCOMPARE(f.find<QComboBox>(key)->currentIndex(), e.number(listing));
            break;
        case ListingEntry::Kind::Option:
            QCOMPARE(f.find<QRadioButton>(key)->isChecked(), e.number(listing) == e.index);
            break;
        case ListingEntry::Kind::SiteChoice:
            QFAIL(qPrintable(key)); // today's form's entries are not among listingEntries()
        }
    }
    QCOMPARE(f.window().listing(), listing);
}

// The listing document holds the colours as the listing file stores them: its listing written to
// a file and read back keeps every colour, a system-colour reference as the reference, before
// and after the pages 1-3 are made, and after the colour command.
void TestWindowControls::coloursLiveInTheBoxes() {
    Listing listing;
    listing.titleBackColor = -2147483633; // the button face, by reference
    listing.rows[3].labelBackColor = 0x123456;
    listing.rows[5].bodyBackColor = -2147483633;
    listing.rows[14].bodyBackColor = 0x000005;
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    f.window().setListing(listing);
    test::TempFolder files;
    const auto readAfresh = [&] {
        const QString path = files.file(u"colours.qlx"_s);
        const bool saved = lw::SaveListing(f.window().document().listing(), path).ok;
        return saved ? lw::LoadListing(path) : Listing();
    };
    QCOMPARE(readAfresh(), listing);
    f.window().ensurePagesMade();
    QCOMPARE(readAfresh(), listing);
    QCOMPARE(f.window().listing(), listing);

    QVERIFY(f.showActive());
    clickInto(f, 20); // the body of row 5
    answering({test::chooseColour(QColor(0x10, 0x20, 0x30))},
              [&] { QTest::mouseClick(f.find<QPushButton>(u"Command2"_s), Qt::LeftButton); });
    listing.rows[5].bodyBackColor = 0x302010;
    QCOMPARE(readAfresh(), listing);
    QCOMPARE(f.window().listing(), listing);
}

// Pages 1-3, made after the first frame, show the listing loaded before they were made.
void TestWindowControls::pagesMadeLaterKeepTheListing() {
    test::TempFolder files;
    const QString path = files.file(u"item.qlx"_s);
    QVERIFY(lw::SaveListing(listingWithEveryField(), path));
    const Listing loaded = lw::LoadListing(path);
    const QStringList pageZero = {u"TopMost=False"_s, u"Option1_0=True"_s};

    // Page 0 stored: the other pages have no controls before the window is painted, yet a
    // command run before then carries the whole listing, and the pages come once it is shown.
    {
        WindowFixture f(pageZero, path);
        QVERIFY(!f.window().findChild<QComboBox*>(u"Combo1_0"_s));
        std::optional<Listing> previewed;
        QObject::connect(&f.window(), &MainWindow::browserCommandRequested,
                         [&previewed](lw::BrowserCommand, const Listing& listing) { previewed = listing; });
        f.window().findChild<QPushButton*>(u"Command4_0"_s)->click();
        QVERIFY(previewed);
        QCOMPARE(*previewed, loaded);
        QCOMPARE(f.window().listing(), loaded);
    }
    {
        WindowFixture f(pageZero, path);
        QVERIFY(f.showActive());
        QTRY_VERIFY(f.window().findChild<QComboBox*>(u"Combo1_0"_s));
        QCOMPARE(f.window().listing(), loaded);
        // The buttons at the bottom follow every box of the pages in the Tab order, as in the form.
        auto* first = f.window().findChild<QWidget*>(u"Option1_0"_s);
        auto* bottom = f.window().findChild<QWidget*>(u"Command4_2"_s);
        int boxesAfterBottom = -1;
        for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
            if (w == bottom)
                boxesAfterBottom = 0;
            else if (boxesAfterBottom >= 0 && w->parentWidget() &&
                     w->parentWidget()->objectName().startsWith(u"Frame1_"_s))
                ++boxesAfterBottom;
        }
        QCOMPARE(boxesAfterBottom, 0);
    }
    // A page shown before the first paint is made with its controls shown and filled in.
    {
        WindowFixture f(pageZero, path);
        f.window().ShowPage(2);
        QVERIFY(f.showActive());
        QCOMPARE(shownPages(f), QList<int>{2});
        auto* amount = f.window().findChild<QLineEdit*>(u"Text5_2"_s);
        QVERIFY(amount && amount->isVisible());
        QCOMPARE(amount->text(), loaded.amounts[2]);
        QCOMPARE(f.window().listing(), loaded);
    }
}

// The pictures of the four markup buttons are their SVG files drawn in the button-text colour, on
// a light palette and on a dark one.
void TestWindowControls::markupPicturesFollowThePalette() {
    const QPalette original = QGuiApplication::palette();
    WindowFixture f;
    for (const QColor ink : {original.color(QPalette::ButtonText), QColor(Qt::white)}) {
        QPalette palette = original;
        palette.setColor(QPalette::ButtonText, ink);
        QGuiApplication::setPalette(palette);
        for (int button = 0; button < 4; ++button) {
            const QImage picture =
                f.find<QPushButton>(name(u"Command1", button))->icon().pixmap(QSize(16, 16)).toImage();
            QVERIFY(!picture.isNull());
            int inked = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor pixel = picture.pixelColor(x, y);
                    if (pixel.alpha() < 255)
                        continue;
                    QCOMPARE(pixel.rgb(), ink.rgb());
                    ++inked;
                }
            }
            QVERIFY(inked > 10); // the picture is there
        }
    }
    QGuiApplication::setPalette(original);
}

void TestWindowControls::greyedBoxOnlyFromFile() {
    Listing greyed;
    greyed.rows[3].included = Greyed;
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    f.window().setListing(greyed);
    QVERIFY(f.showActive());
    auto* box = f.find<QCheckBox>(u"Check1_3"_s);
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    QList<int> states;
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(box, Qt::LeftButton);
        states << f.window().listing().rows[3].included;
    }
    QCOMPARE(states, (QList<int>{1, 0, 1, 0}));
    // A box that was never greyed toggles 0 and 1 as well.
    auto* flag = f.find<QCheckBox>(u"Check3_0"_s);
    QTest::mouseClick(f.find<QRadioButton>(u"Option1_1"_s), Qt::LeftButton);
    QTest::mouseClick(flag, Qt::LeftButton);
    QTest::mouseClick(flag, Qt::LeftButton);
    QTest::mouseClick(flag, Qt::LeftButton);
    QCOMPARE(f.window().listing().flags[0], Ticked);
}

void TestWindowControls::typedChoiceSelectsNothing() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_1=True"_s});
    QVERIFY(f.showActive());
    auto* quantity = f.find<QComboBox>(u"Combo1_0"_s);
    QCOMPARE(quantity->count(), choiceList(Quantity).size());
    QCOMPARE(f.window().listing().choices[Quantity], 0);
    quantity->lineEdit()->selectAll();
    QTest::keyClicks(quantity->lineEdit(), u"12 pcs"_s);
    QCOMPARE(f.window().listing().choices[Quantity], NoChoice);
    quantity->setCurrentIndex(3);
    QCOMPARE(f.window().listing().choices[Quantity], 3);
    // Typed text stays as typed: "2" is not completed to the item "2 日".
    auto* duration = f.find<QComboBox>(u"Combo1_1"_s);
    duration->lineEdit()->setFocus();
    QTRY_VERIFY(duration->lineEdit()->hasFocus());
    duration->lineEdit()->selectAll();
    QTest::keyClicks(duration->lineEdit(), u"2"_s);
    QCOMPARE(duration->lineEdit()->text(), u"2"_s);
    QCOMPARE(f.window().listing().choices[Duration], NoChoice);

    Listing none;
    none.choices[Prefecture] = NoChoice;
    f.window().setListing(none);
    QCOMPARE(f.find<QComboBox>(u"Combo1_4"_s)->currentText(), QString());
    QCOMPARE(f.window().listing().choices[Prefecture], NoChoice);
}

void TestWindowControls::optionPairsStartEmpty() {
    WindowFixture f;
    const auto pairs = [&] {
        return QList<bool>{f.find<QRadioButton>(u"Option2_0"_s)->isChecked(),
                           f.find<QRadioButton>(u"Option2_1"_s)->isChecked(),
                           f.find<QRadioButton>(u"Option3_0"_s)->isChecked(),
                           f.find<QRadioButton>(u"Option3_1"_s)->isChecked()};
    };
    QCOMPARE(pairs(), (QList<bool>{false, false, false, false}));
    Listing chosen;
    chosen.shippingPayer = 1;
    chosen.shipTiming = 0;
    f.window().setListing(chosen);
    QCOMPARE(pairs(), (QList<bool>{false, true, true, false}));
    f.window().setListing(Listing()); // back to neither
    QCOMPARE(pairs(), (QList<bool>{false, false, false, false}));
    QCOMPARE(f.window().listing().shippingPayer, NoOption);
}

void TestWindowControls::browserCommandsCarryTheListing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<lw::BrowserCommand>("command");
    QTest::newRow("preview") << u"Command4_0"_s << lw::BrowserCommand::Preview;
    QTest::newRow("paste") << u"Command4_1"_s << lw::BrowserCommand::Paste;
    QTest::newRow("booth page") << u"Command4_2"_s << lw::BrowserCommand::BoothPage;
    QTest::newRow("listing form") << u"Command4_3"_s << lw::BrowserCommand::OpenForm;
}

void TestWindowControls::browserCommandsCarryTheListing() {
    QFETCH(QString, button);
    QFETCH(lw::BrowserCommand, command);
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s, u"txtID=seller_1"_s});
    QVERIFY(f.showActive());
    QSignalSpy requested(&f.window(), &MainWindow::browserCommandRequested);
    clickInto(f, 1);
    // Typed through the input method, as Japanese text is.
    auto* caption = f.find<QLineEdit>(u"Text1_1"_s);
    caption->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(u"状態"_s);
    QApplication::sendEvent(caption, &typed);

    QTest::mouseClick(f.find<QPushButton>(button), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), caption); // what is typed next goes on in the box
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).value<lw::BrowserCommand>(), command);
    QCOMPARE(requested.at(0).at(1).value<Listing>().rows[1].label, u"状態"_s);

    f.find<QAction>(u"mnuT_Website"_s)->trigger();
    QCOMPARE(requested.size(), 2);
    QCOMPARE(requested.at(1).at(0).value<lw::BrowserCommand>(), lw::BrowserCommand::HomePage);
}

void TestWindowControls::browserError() {
    WindowFixture f;
    QString title;
    QString text;
    answering({[&](QWidget* dialog) {
                  auto* box = qobject_cast<QMessageBox*>(dialog);
                  QVERIFY(box);
                  title = box->windowTitle();
                  text = box->text();
                  QCOMPARE(box->icon(), QMessageBox::Warning);
                  box->accept();
              }},
              [&] { f.window().showBrowserError(u"ブラウザを起動できませんでした。"_s); });
    QCOMPARE(title, u"Lotwright"_s);
    QCOMPARE(text, u"ブラウザを起動できませんでした。"_s);
}

// 出品中商品表示 without a seller ID opens no booth page: it asks for the ID in the options dialog,
// its ID box focused; with the ID typed and stored, the next click opens the page.
void TestWindowControls::boothPageAsksForTheSellerId() {
    WindowFixture f(QStringList{u"TopMost=False"_s});
    QVERIFY(f.showActive());
    QSignalSpy requested(&f.window(), &MainWindow::browserCommandRequested);
    QTest::mouseClick(f.find<QPushButton>(u"Command4_2"_s), Qt::LeftButton);
    QCOMPARE(requested.size(), 0);
    OptionsDialog* options = f.window().optionsDialog();
    QVERIFY(options);
    QVERIFY(options->isVisible());
    auto* id = options->findChild<QLineEdit*>(u"txtID"_s);
    QTRY_COMPARE(QApplication::focusWidget(), id);
    QVERIFY(f.window().statusBar()->accessibleName().contains(u"出品者 ID"_s));

    // The ID, as OK would hold it.
    options->close();
    QTRY_VERIFY(!f.window().optionsDialog());
    f.settings().setSellerId(u"seller_2"_s);
    QTest::mouseClick(f.find<QPushButton>(u"Command4_2"_s), Qt::LeftButton);
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).value<lw::BrowserCommand>(), lw::BrowserCommand::BoothPage);
}

QTEST_MAIN(TestWindowControls)
#include "tst_windowcontrols.moc"
