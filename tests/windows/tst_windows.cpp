// What only the Windows build does, run under Wine: where the browser is found, how a path
// becomes the address Preview opens, the .qlx type in the registry, and the window's fonts.
#include "browser/BrowserConfig.h"
#include "browser/CdpProtocol.h"
#include "browser/DevToolsEndpoint.h"
#include "model/ProgramInfo.h"
#include "platform/FileTypeAssociation.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "support/TempFolder.h"
#include "ui/CaptionRoom.h"
#include "ui/MainWindow.h"
#include "ui/OptionsDialog.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <optional>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

const QString AppPaths = u"HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\"_s;
const QString UserChoice =
    u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\https\\UserChoice"_s;
const QString Classes = u"HKEY_CURRENT_USER\\Software\\Classes\\"_s;

// A stand-in browser program: any file will do, the search only looks for it.
QString makeBrowser(const lw::test::TempFolder& folder, const QString& relativePath) {
    return folder.write(relativePath, "MZ");
}

} // namespace

class TestWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        for (const QString& name : {u"chrome.exe"_s, u"msedge.exe"_s, u"brave.exe"_s, u"firefox.exe"_s})
            QSettings(AppPaths + name, QSettings::NativeFormat).remove(QString());
        QSettings(UserChoice, QSettings::NativeFormat).remove(QString());
        QSettings(Classes + u"LotwrightTestURL"_s, QSettings::NativeFormat).remove(QString());
        m_localAppData = qEnvironmentVariable("LOCALAPPDATA");
    }

    void cleanup() {
        init();
        qputenv("LOCALAPPDATA", m_localAppData.toLocal8Bit());
    }

    // The user's default browser (UserChoice → its ProgId's open command) when Lotwright can drive
    // it; then the browser registered under App Paths (as its installer registers it, quoted or
    // not); then the per-user install in LocalAppData; Chrome before Edge before Brave before
    // Chromium before Firefox; the Store's Firefox by its alias.
    void browserSearch_data() {
        QTest::addColumn<QString>("defaultCommand"); // the ProgId's open command, %1 the folder
        QTest::addColumn<QStringList>("registered"); // program=relative path, under App Paths
        QTest::addColumn<QStringList>("perUser");    // relative paths under LocalAppData
        QTest::addColumn<QString>("found");          // relative path of the one found, or empty
        QTest::newRow("Chrome under App Paths")
            << QString() << QStringList{u"chrome.exe=apps/Chrome/chrome.exe"_s} << QStringList{}
            << u"apps/Chrome/chrome.exe"_s;
        QTest::newRow("Edge under App Paths, quoted")
            << QString() << QStringList{u"msedge.exe=\"apps/Edge dir/msedge.exe\""_s} << QStringList{}
            << u"apps/Edge dir/msedge.exe"_s;
        QTest::newRow("Brave for this user only")
            << QString() << QStringList{}
            << QStringList{u"local/BraveSoftware/Brave-Browser/Application/brave.exe"_s}
            << u"local/BraveSoftware/Brave-Browser/Application/brave.exe"_s;
        QTest::newRow("Chrome before Edge") << QString() << QStringList{u"msedge.exe=apps/msedge.exe"_s}
                                            << QStringList{u"local/Google/Chrome/Application/chrome.exe"_s}
                                            << u"local/Google/Chrome/Application/chrome.exe"_s;
        QTest::newRow("Chromium is chrome.exe")
            << QString() << QStringList{} << QStringList{u"local/Chromium/Application/chrome.exe"_s}
            << u"local/Chromium/Application/chrome.exe"_s;
        QTest::newRow("Firefox from the Store")
            << QString() << QStringList{} << QStringList{u"local/Microsoft/WindowsApps/firefox.exe"_s}
            << u"local/Microsoft/WindowsApps/firefox.exe"_s;
        QTest::newRow("App Paths naming a missing file")
            << QString() << QStringList{u"chrome.exe=apps/gone/chrome.exe!"_s} << QStringList{} << QString();
        QTest::newRow("default Firefox before Chrome")
            << u"\"%1\\Mozilla Firefox\\firefox.exe\" -osint -url \"%%1\""_s
            << QStringList{u"chrome.exe=apps/chrome.exe"_s, u"firefox.exe=apps/Mozilla Firefox/firefox.exe"_s}
            << QStringList{} << u"apps/Mozilla Firefox/firefox.exe"_s;
        QTest::newRow("default Edge, unquoted")
            << u"%1\\Edge\\msedge.exe --single-argument %%1"_s
            << QStringList{u"chrome.exe=apps/chrome.exe"_s, u"msedge.exe=apps/Edge/msedge.exe"_s}
            << QStringList{} << u"apps/Edge/msedge.exe"_s;
        QTest::newRow("default browser not one to drive")
            << u"\"%1\\Other\\other.exe\" \"%%1\""_s
            << QStringList{u"chrome.exe=apps/chrome.exe"_s, u"other.exe=apps/Other/other.exe"_s}
            << QStringList{} << u"apps/chrome.exe"_s;
    }

    void browserSearch() {
        QFETCH(QString, defaultCommand);
        QFETCH(QStringList, registered);
        QFETCH(QStringList, perUser);
        QFETCH(QString, found);
        const lw::test::TempFolder folder;
        qputenv("LOCALAPPDATA", QDir::toNativeSeparators(folder.file(u"local"_s)).toLocal8Bit());
        for (const QString& entry : registered) {
            const QString program = entry.section(u'=', 0, 0);
            QString path = entry.section(u'=', 1);
            const bool quoted = path.startsWith(u'"');
            path.remove(u'"');
            const bool missing = path.endsWith(u'!');
            path.remove(u'!');
            if (!missing)
                makeBrowser(folder, path);
            if (program == u"other.exe"_s)
                continue;
            const QString native = QDir::toNativeSeparators(folder.file(path));
            QSettings(AppPaths + program, QSettings::NativeFormat)
                .setValue(u"Default"_s, quoted ? u'"' + native + u'"' : native);
        }
        for (const QString& path : perUser)
            makeBrowser(folder, path);
        if (!defaultCommand.isEmpty()) {
            QSettings(UserChoice, QSettings::NativeFormat).setValue(u"ProgId"_s, u"LotwrightTestURL"_s);
            QSettings(Classes + u"LotwrightTestURL\\shell\\open\\command"_s, QSettings::NativeFormat)
                .setValue(u"Default"_s, defaultCommand.arg(QDir::toNativeSeparators(folder.file(u"apps"_s))));
        }

        const QString result = lw::resolveBrowserProgram(QString());
        if (found.isEmpty())
            QCOMPARE(result, QString());
        else
            QCOMPARE(QDir::cleanPath(result), folder.file(found));
    }

    // A BrowserPath with Windows separators is a path, not a name to look up.
    void browserPathWithBackslashes() {
        const lw::test::TempFolder folder;
        const QString program = makeBrowser(folder, u"My Browser/browser.exe"_s);
        QCOMPARE(QDir::cleanPath(lw::resolveBrowserProgram(QDir::toNativeSeparators(program))), program);
    }

    // Preview opens the description by its file:// address, whatever the form of its path.
    void previewAddress_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("opened");
        QTest::newRow("drive letter")
            << u"C:/users/me/Lotwright/temp.html"_s << u"file:///C:/users/me/Lotwright/temp.html"_s;
        QTest::newRow("backslashes") << u"C:\\Program Files\\Lotwright\\temp.html"_s
                                     << u"file:///C:/Program%20Files/Lotwright/temp.html"_s;
        QTest::newRow("share") << u"//server/share/temp.html"_s << u"file://server/share/temp.html"_s;
        QTest::newRow("an address stays") << u"https://example.com/a"_s << u"https://example.com/a"_s;
    }

    void previewAddress() {
        QFETCH(QString, given);
        QFETCH(QString, opened);
        QCOMPARE(lw::Cdp::addressFor(given), opened);
    }

    // Ticked, ".qlx" opens with this program in the user's classes, the file's path quoted, under
    // the type's own name; unticked, both keys are removed whole.
    void qlxTypeRegisteredAndRemoved() {
        const QString classes = u"HKEY_CURRENT_USER\\Software\\Classes\\"_s;
        const auto defaultOf = [&](const QString& key) {
            return QSettings(classes + key, QSettings::NativeFormat).value(u"Default"_s).toString();
        };
        const QString program = u"C:/Program Files/ロットライト/lotwright.exe"_s;
        const auto association = lw::FileTypeAssociation::forProgram(program, QString());
        QVERIFY(association->apply(lw::FileTypeAction::Register).ok);
        QVERIFY(association->opensListings()); // what a never-stored box of the options shows
        QCOMPARE(defaultOf(u".qlx"_s), u"qlxfile"_s);
        QCOMPARE(defaultOf(u"qlxfile"_s), u"Lotwright 出品データ"_s);
        QCOMPARE(defaultOf(u"qlxfile\\shell\\open\\command"_s),
                 u"\"C:\\Program Files\\ロットライト\\lotwright.exe\" \"%1\""_s);
        QCOMPARE(defaultOf(u"qlxfile\\DefaultIcon"_s), u"C:\\Program Files\\ロットライト\\lotwright.exe"_s);
        QSettings(classes + u".qlx\\OpenWithProgids"_s, QSettings::NativeFormat)
            .setValue(u"qlxfile"_s, QString());

        QVERIFY(association->apply(lw::FileTypeAction::Remove).ok);
        const QStringList keys = QSettings(classes, QSettings::NativeFormat).childGroups();
        QVERIFY(!keys.contains(u".qlx"_s));
        QVERIFY(!keys.contains(u"qlxfile"_s));
        QVERIFY(!association->opensListings());
        QVERIFY(association->apply(lw::FileTypeAction::Remove).ok); // nothing left to remove
    }

    // A started browser that does not answer in time is ended with what it started: its job.
    void unansweringBrowserEndedWithItsChildren() {
        const lw::test::TempFolder folder;
        const QString pidsFile = folder.file(u"pids.txt"_s);
        qputenv("LOTWRIGHT_PIDS_FILE", QDir::toNativeSeparators(pidsFile).toLocal8Bit());
        lw::BrowserConfig config;
        config.programSetting = qEnvironmentVariable("LOTWRIGHT_NEVER_ANSWERS");
        config.profileFolder = folder.file(u"profile"_s);
        config.settingsPath = folder.file(u"lotwright.ini"_s);
        lw::DevToolsEndpoint endpoint;
        endpoint.setStartTimeout(3000);
        std::optional<lw::BrowserResult<lw::DevToolsEndpoint::Launched>> result;
        endpoint.launch(config, QString(),
                        [&](lw::BrowserResult<lw::DevToolsEndpoint::Launched> r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);
        QVERIFY(!result->ok());

        QFile pids(pidsFile);
        QVERIFY(pids.open(QIODevice::ReadOnly));
        const QList<QByteArray> ids = pids.readAll().trimmed().split(' ');
        QCOMPARE(ids.size(), 2);
        for (const QByteArray& id : ids) {
            HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, DWORD(id.toULong()));
            if (!process)
                continue; // gone already
            const DWORD waited = ::WaitForSingleObject(process, 10000);
            ::CloseHandle(process);
            QVERIFY2(waited == WAIT_OBJECT_0, id.constData());
        }
    }

    // Both programs say who made them and which version they are, and carry the manifest that asks
    // for long paths and per-monitor DPI awareness.
    void programIdentity_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("window") << u"lotwright.exe"_s;
        QTest::newRow("description writer") << u"lotwright-html.exe"_s;
    }

    void programIdentity() {
        QFETCH(QString, program);
        const std::wstring path =
            QDir::toNativeSeparators(qEnvironmentVariable("LOTWRIGHT_BUILD_DIR") + u'/' + program)
                .toStdWString();
        const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), nullptr);
        QVERIFY(size > 0);
        QByteArray data(qsizetype(size), Qt::Uninitialized);
        QVERIFY(::GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
        const auto value = [&](const wchar_t* name) {
            wchar_t* text = nullptr;
            UINT length = 0;
            const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
            if (!::VerQueryValueW(data.constData(), key.c_str(), reinterpret_cast<void**>(&text), &length))
                return QString();
            return QString::fromWCharArray(text).trimmed();
        };
        QCOMPARE(value(L"ProductName"), u"Lotwright"_s);
        QCOMPARE(value(L"ProductVersion"), lw::versionText());
        QCOMPARE(value(L"OriginalFilename"), program);
        QVERIFY(!value(L"CompanyName").isEmpty());

        HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        QVERIFY(module);
        if (program == u"lotwright.exe"_s) {
            // The .qlx type's name, as the installer registers it.
            wchar_t text[64] = {};
            QVERIFY(::LoadStringW(module, 101, text, 64) > 0);
            QCOMPARE(QString::fromWCharArray(text), u"Lotwright 出品データ"_s);
        }
        HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        QVERIFY(resource);
        const QByteArray manifest(static_cast<const char*>(::LockResource(::LoadResource(module, resource))),
                                  qsizetype(::SizeofResource(module, resource)));
        ::FreeLibrary(module);
        for (const char* setting : {"<longPathAware", "PerMonitorV2", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a",
                                    "Microsoft.Windows.Common-Controls"})
            QVERIFY2(manifest.contains(setting), setting);
    }

    // The options dialog is wide enough for its whole caption beside the close box.
    void optionsCaptionWhole() {
        const lw::test::TempFolder folder;
        const lw::ProgramPaths paths = lw::ProgramPaths::forExecutable(folder.file(u"lotwright.exe"_s));
        lw::Settings settings(paths.settingsPath);
        auto* dialog = new lw::OptionsDialog(settings, paths);
        const int room = lw::captionRoom(lw::programCaption());
        qInfo("caption room %d", room);
        QVERIFY(room > lw::captionRoom(u"Lotw"_s));
        QCOMPARE(dialog->width(), std::max(170, room));
        QCOMPARE(dialog->height(), 161);
        delete dialog;
    }

    // The window asks for Windows' own Japanese interface fonts, the newest first.
    void windowFont() {
        const QStringList families = lw::MainWindow::windowFont().families();
        QCOMPARE(families.mid(0, 3), (QStringList{u"Yu Gothic UI"_s, u"Meiryo UI"_s, u"MS UI Gothic"_s}));
    }

private:
    QString m_localAppData;
};

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
