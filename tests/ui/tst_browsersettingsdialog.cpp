// ツール → ブラウザーの設定 on the real widgets (offscreen), with a real settings file: what it
// shows for the keys as stored, what OK writes, and that hand-set values survive untouched.
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "support/TempFolder.h"
#include "ui/BrowserSettingsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The dialogs are given this fixed list, so the expected items do not depend on the browsers
// installed on the machine.
const QList<lw::FoundBrowser>& found() {
    static const QList<lw::FoundBrowser> browsers{
        {u"Firefox"_s, u"/usr/bin/firefox-esr"_s, lw::BrowserKind::Bidi},
        {u"Chromium"_s, u"/usr/bin/chromium"_s, lw::BrowserKind::DevTools},
    };
    return browsers;
}

// Marks a key that is left out of the file, which differs from a key written with an empty value.
const auto Absent = u"<absent>"_s;

// The settings file with the two keys as given (Absent: not written).
QString settingsWith(lw::test::TempFolder& folder, const QString& program, const QString& port) {
    QByteArray text = "[basicsetting]\r\n";
    if (program != Absent)
        text += "BrowserPath=" + program.toUtf8() + "\r\n";
    if (port != Absent)
        text += "BrowserPort=" + port.toUtf8() + "\r\n";
    return folder.write(u"lotwright.ini"_s, text);
}

} // namespace

// Each test writes its own settings file, opens a dialog on it, reaches the controls by object
// name and calls store() directly instead of clicking OK.
class BrowserSettingsDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first two columns are the values in the file, the other three what the controls must
    // show for them.
    void showsTheStoredChoice_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("programText");
        QTest::addColumn<int>("runningPort"); // 0: Lotwright's own browser
        QTest::newRow("nothing stored")
            << Absent << Absent << u"自動（デスクトップの既定のブラウザー）"_s << QString() << 0;
        QTest::newRow("a found browser by its path")
            << u"/usr/bin/firefox-esr"_s << u"0"_s << u"Firefox"_s << u"/usr/bin/firefox-esr"_s << 0;
#ifndef Q_OS_WIN // a name on PATH is a program with ".exe" there
        // The stored name has no folder, yet it must select the entry whose path is
        // /usr/bin/chromium and show that full path. The blanks around 9222 must not stop the port
        // from being read.
        QTest::newRow("a found browser by its name on PATH")
            << u"chromium"_s << u" 9222 "_s << u"Chromium"_s << u"/usr/bin/chromium"_s << 9222;
#endif
        // No entry of found() has this path, so the dialog must fall back to the last choice and
        // keep the path, blank included, in the edit.
        QTest::newRow("a launcher of the seller's own")
            << u"/home/seller/bin/my browser"_s << u"6000"_s << u"その他…"_s
            << u"/home/seller/bin/my browser"_s << 6000;
        // Text that is no number counts as 0, so the dialog shows its own window as chosen.
        QTest::newRow("a port that is no number")
            << u"/usr/bin/firefox-esr"_s << u"abc"_s << u"Firefox"_s << u"/usr/bin/firefox-esr"_s << 0;
    }

    void showsTheStoredChoice() {
        QFETCH(QString, program);
        QFETCH(QString, port);
        QFETCH(QString, item);
        QFETCH(QString, programText);
        QFETCH(int, runningPort);
        lw::test::TempFolder folder;
        const QString path = settingsWith(folder, program, port);
        // Taken before the dialog exists, so that a write while opening it would show up in the
        // last comparison as well.
        const QByteArray before = folder.read(u"lotwright.ini"_s);
        lw::Settings settings(path);
        lw::BrowserSettingsDialog dialog(settings, found());
        QCOMPARE(dialog.findChild<QComboBox*>(u"browserBox"_s)->currentText(), item);
        QCOMPARE(dialog.findChild<QLineEdit*>(u"programEdit"_s)->text(), programText);
        // The program can be edited just for the "other" item; for a found browser the edit merely
        // displays its path.
        QCOMPARE(dialog.findChild<QLineEdit*>(u"programEdit"_s)->isEnabled(), item == u"その他…"_s);
        QCOMPARE(dialog.findChild<QRadioButton*>(u"runningBrowser"_s)->isChecked(), runningPort != 0);
        QCOMPARE(dialog.findChild<QRadioButton*>(u"ownWindow"_s)->isChecked(), runningPort == 0);
        // With the own window chosen, the row has no expectation for the port box.
        if (runningPort != 0)
            QCOMPARE(dialog.findChild<QSpinBox*>(u"portBox"_s)->value(), runningPort);
        // OK with nothing changed leaves the file byte for byte.
        QVERIFY(dialog.store());
        // This covers the odd values too: " 9222 " keeps its blanks and "abc" stays, although the
        // dialog shows them as 9222 and 0.
        QCOMPARE(folder.read(u"lotwright.ini"_s), before);
    }

    // The first three columns are the input to the controls, the last two the values the settings
    // must then hold.
    void writesTheChoiceAndReadsItBack_data() {
        QTest::addColumn<QString>("item"); // of the drop-down
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("runningPort");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("port");
        QTest::newRow("Firefox on a running port")
            << u"Firefox"_s << QString() << 9333 << u"/usr/bin/firefox-esr"_s << u"9333"_s;
        QTest::newRow("Chromium, own window")
            << u"Chromium"_s << QString() << 0 << u"/usr/bin/chromium"_s << u"0"_s;
        // The automatic choice reads back as an empty program.
        QTest::newRow("back to automatic")
            << u"自動（デスクトップの既定のブラウザー）"_s << QString() << 0 << QString() << u"0"_s;
        // The blanks at both ends are dropped, while the one inside the path stays.
        QTest::newRow("a program of the seller's choice")
            << u"その他…"_s << u" /opt/web/start browser "_s << 0 << u"/opt/web/start browser"_s << u"0"_s;
    }

    void writesTheChoiceAndReadsItBack() {
        QFETCH(QString, item);
        QFETCH(QString, typed);
        QFETCH(int, runningPort);
        QFETCH(QString, program);
        QFETCH(QString, port);
        lw::test::TempFolder folder;
        // The port starts at 7000, which no row expects, so a store() that wrote nothing would
        // fail in each row. In the Chromium row the program is already right and the port alone
        // has to change, from 7000 to 0.
        lw::Settings settings(settingsWith(folder, u"/usr/bin/chromium"_s, u"7000"_s));
        {
            // The block destroys this dialog before the second one opens, so the second can take
            // its state from the settings alone.
            lw::BrowserSettingsDialog dialog(settings, found());
            auto* box = dialog.findChild<QComboBox*>(u"browserBox"_s);
            box->setCurrentIndex(box->findText(item));
            // A null text marks the rows that leave the program edit as the chosen item set it.
            if (!typed.isNull())
                dialog.findChild<QLineEdit*>(u"programEdit"_s)->setText(typed);
            if (runningPort != 0) {
                dialog.findChild<QRadioButton*>(u"runningBrowser"_s)->setChecked(true);
                dialog.findChild<QSpinBox*>(u"portBox"_s)->setValue(runningPort);
            } else {
                dialog.findChild<QRadioButton*>(u"ownWindow"_s)->setChecked(true);
            }
            QVERIFY(dialog.store());
        }
        QCOMPARE(settings.value(lw::SettingsKey::BrowserPath), program);
        QCOMPARE(settings.value(lw::SettingsKey::BrowserPort), port);
        // A new dialog must map the stored values back to the same choice: 9333 selects the
        // running browser again, 0 does not.
        lw::BrowserSettingsDialog again(settings, found());
        QCOMPARE(again.findChild<QComboBox*>(u"browserBox"_s)->currentText(), item);
        QCOMPARE(again.findChild<QRadioButton*>(u"runningBrowser"_s)->isChecked(), runningPort != 0);
    }

    // Choosing "other" with an empty program must make store() show a message, return false and
    // leave the file alone.
    void otherWithoutAProgramWritesNothing() {
        lw::test::TempFolder folder;
        lw::Settings settings(settingsWith(folder, u"/usr/bin/chromium"_s, u"0"_s));
        const QByteArray before = folder.read(u"lotwright.ini"_s);
        lw::BrowserSettingsDialog dialog(settings, found());
        auto* box = dialog.findChild<QComboBox*>(u"browserBox"_s);
        box->setCurrentIndex(box->findText(u"その他…"_s));
        dialog.findChild<QLineEdit*>(u"programEdit"_s)->clear();
        QString shown;
        // Queued before store(), because the message box blocks in an event loop of its own; the
        // timer fires there, notes the text and closes the box. Without it the test would hang in
        // store(). If no box comes up, the text stays empty and the check on it fails.
        QTimer::singleShot(0, [&] {
            if (auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = message->text();
                message->accept();
            }
        });
        QVERIFY(!dialog.store());
        // Looks for one word of the message, so the rest of the wording may change.
        QVERIFY(shown.contains(u"プログラム"_s));
        QCOMPARE(folder.read(u"lotwright.ini"_s), before);
    }
};

// Supplies main() with the QApplication that the widgets need. As the Q_OBJECT class is defined in
// a .cpp file, its moc output has to be included after it.
QTEST_MAIN(BrowserSettingsDialogTest)
#include "tst_browsersettingsdialog.moc"
