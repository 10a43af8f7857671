// The ".qlx" file type on a freedesktop.org desktop, checked with the desktop's own tools
// (xdg-mime, gio, desktop-file-validate, update-mime-database) in a throw-away home.
#include "platform/FileTypeAssociationXdg.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using lw::FileTypeAction;
using lw::FileTypeAssociationXdg;

namespace {

// Registers and removes the listing file type in a temporary home, then asks the desktop's tools
// what they make of the files written. init() points the environment into a fresh home before each
// test; association() and the child processes read that environment, so they depend on init()
// having run. The program to be opened is a copy of the recorder, whose record file shows which
// executable was launched and with which arguments. The last two tests start no process of their
// own: they check the choice of folders and the editing of the defaults list as plain text.
const QByteArray IconSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                           "<rect width=\"16\" height=\"16\" fill=\"#c00\"/></svg>\n";

// The exit code stays -1 for a program that did not start, ran too long or crashed, so a
// comparison with 0 covers those cases too.
struct Run {
    int exitCode = -1;
    QString out;
};

// The environment is taken at the time of the call, so what init() or a test has set with
// qputenv() reaches the child; extraEnv is laid over it for this one process.
Run run(const QString& program, const QStringList& args, const QStringList& extraEnv = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the first equals sign separates name and value: "A=b=c" sets A to "b=c".
    for (const QString& kv : extraEnv)
        env.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    p.setProcessEnvironment(env);
    p.start(program, args);
    // This is also false when the program could not be started. A process still running after 30
    // seconds is killed when p is destroyed.
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
}

// Without a desktop environment, `xdg-mime query filetype` asks file(1), which knows nothing of
// shared-mime-info; with one (GNOME here) it asks gio, which reads the user's MIME database as
// every file manager does.
QString fileTypeOf(const QString& path) {
    // The desktop is named for this call only. init() unsets the variable in the test process, so
    // the other tools run without it.
    return run(u"xdg-mime"_s, {u"query"_s, u"filetype"_s, path}, {u"XDG_CURRENT_DESKTOP=GNOME"_s}).out;
}

QString defaultFor(const QString& type) {
    return run(u"xdg-mime"_s, {u"query"_s, u"default"_s, type}).out;
}

// A missing file reads as empty. Where the difference matters, the tests ask QFileInfo::exists()
// as well.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The value of `key` in the [Desktop Entry] group, still escaped.
QString desktopValue(const QString& entryPath, const QString& key) {
    const QStringList lines = QString::fromUtf8(readAll(entryPath)).split(u'\n');
    for (const QString& line : lines) {
        // The equals sign must follow the key directly, so a translated key such as "Name[ja]="
        // does not answer for "Name". The first match in the file is taken, whatever group it is
        // in.
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return {};
}

// The argument vector of an Exec value with %f replaced by `file`, read the way freedesktop.org
// desktop entries are read: first the string escapes of the value, then the quoting (inside double
// quotes a backslash escapes ", `, $ and \), then the field codes. nullopt for a malformed value.
std::optional<QStringList> expandExec(const QString& value, const QString& file) {
    // First pass, the string escapes. A dollar sign inside a quoted path stands in the file as
    // \\$; this pass makes it \$, and the quoting pass below makes it a plain $. Doing both in one
    // pass would misread such a value.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            unescaped += value[i];
            continue;
        }
        // A backslash as the last character escapes nothing, which makes the value malformed.
        if (++i == value.size())
            return std::nullopt;
        switch (value[i].unicode()) {
        case u's':
            unescaped += u' ';
            break;
        case u'n':
            unescaped += u'\n';
            break;
        case u't':
            unescaped += u'\t';
            break;
        case u'r':
            unescaped += u'\r';
            break;
        case u'\\':
            unescaped += u'\\';
            break;
        // An unknown escape keeps its backslash, because the pair may mean something to the
        // quoting pass: \" has to arrive there as \".
        default:
            unescaped += u'\\';
            unescaped += value[i];
        }
    }

    QStringList words;
    QString word;
    // Tells an empty quoted word from no word at all: "" yields an empty argument, while several
    // blanks in a row yield none.
    bool inWord = false;
    // Set when a word begins outside quotes. A quoted "%f" is plain text and must not be replaced
    // by the file.
    bool fileCodeWord = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (c == u' ') {
            // The file goes in as one finished word, so blanks or percent signs in its name are
            // not read again. In other words "%%" becomes "%".
            if (inWord)
                words << (fileCodeWord && word == u"%f" ? file : word.replace(u"%%"_s, u"%"_s));
            word.clear();
            inWord = fileCodeWord = false;
        } else if (c == u'"') {
            inWord = true;
            // Blanks in here belong to the word. The loop stops on the closing quote, which the
            // outer loop then steps over.
            for (++i; i < unescaped.size() && unescaped[i] != u'"'; ++i) {
                // Only the four characters listed lose their backslash; before any other, such as
                // the b in \back, it is kept as part of the word.
                if (unescaped[i] == u'\\' && i + 1 < unescaped.size() &&
                    QStringView(u"\"`$\\").contains(unescaped[i + 1]))
                    ++i;
                word += unescaped[i];
            }
            // The end was reached without a closing quote.
            if (i == unescaped.size())
                return std::nullopt;
        } else {
            if (!inWord)
                fileCodeWord = true;
            inWord = true;
            word += c;
        }
    }
    // The last word has no blank after it to end it.
    if (inWord)
        words << (fileCodeWord && word == u"%f" ? file : word.replace(u"%%"_s, u"%"_s));
    return words;
}

// What the recorder wrote: its own executable, then its arguments. Waits up to five seconds for a
// launcher that returns before the program has run.
QStringList waitForRecord(const QString& recordPath) {
    QElapsedTimer timer;
    timer.start();
    // Existence is enough to wait for, as the recorder renames a finished file into place and a
    // half-written record cannot be seen here.
    while (!QFileInfo::exists(recordPath) && timer.elapsed() < 5000)
        QThread::msleep(20);
    QByteArray bytes = readAll(recordPath);
    QStringList words;
    while (!bytes.isEmpty()) {
        const qsizetype nul = bytes.indexOf('\0');
        // Each word ends with a NUL, so bytes left without one are no complete word and are
        // dropped. If no record appeared, the list is empty and the caller's comparison fails.
        if (nul < 0)
            break;
        words << QString::fromUtf8(bytes.left(nul));
        bytes.remove(0, nul + 1);
    }
    return words;
}

} // namespace

class TestFileTypeAssociation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase() once before everything else, and init() and cleanup() around
    // every test and every data row, so rows do not see each other's files.
    void initTestCase();
    void init();
    void cleanup();

    void registerOpensListingsWithProgram_data();
    void registerOpensListingsWithProgram();
    void removeUntiesTypeAndKeepsOtherDefaults_data();
    void removeUntiesTypeAndKeepsOtherDefaults();
    void leaveAloneTouchesNothing();
    void failedStepDoesNotStopTheOthers();
    void registerAgainIsStableAndFollowsMovedProgram();
    void foldersFollowBaseDirectoryRules_data();
    void foldersFollowBaseDirectoryRules();
    void defaultApplicationEdit_data();
    void defaultApplicationEdit();

private:
    // A copy of the recorder at `relativePath` inside the home, standing in for the program.
    QString installProgram(const QString& relativePath) const;
    // The folders are fixed when the object is made. A later change of the environment does not
    // reach an object that already exists, so tests change the environment first.
    FileTypeAssociationXdg association(const QString& program) const {
        return FileTypeAssociationXdg(program, m_iconPath,
                                      FileTypeAssociationXdg::Folders::fromEnvironment());
    }

    std::unique_ptr<lw::test::TempFolder> m_home;
    // The machine's data folder as the tests see it: the base MIME types of shared-mime-info and
    // nothing else, so that a type the machine itself knows (an installed Lotwright package
    // registers ours there) answers no question about the user's own.
    lw::test::TempFolder m_systemData;
    QString m_iconPath;
    QString m_recordPath;
};

// Runs while the environment is still the machine's own. The base types have to be located now,
// since init() later hides the machine's data folders.
void TestFileTypeAssociation::initTestCase() {
    for (const auto* tool :
         {"xdg-mime", "gio", "desktop-file-validate", "update-mime-database", "update-desktop-database"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL(qPrintable(u"missing tool: "_s + QString::fromLatin1(tool)));
    }
    // LOTWRIGHT_ARGV_RECORDER names the recorder's executable and is set from outside;
    // LOTWRIGHT_ARGV_RECORD, one ending shorter, names the file it writes and is set by init().
    QVERIFY(QFileInfo::exists(qEnvironmentVariable("LOTWRIGHT_ARGV_RECORDER")));

    const QString baseTypes =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, u"mime/packages/freedesktop.org.xml"_s);
    QVERIFY2(!baseTypes.isEmpty(), "shared-mime-info's freedesktop.org.xml is missing");
    const QString mime = m_systemData.file(u"mime"_s);
    QVERIFY(QDir().mkpath(mime + u"/packages"_s));
    QVERIFY(QFile::copy(baseTypes, mime + u"/packages/freedesktop.org.xml"_s));
    // The tools read the database generated from the package files, so the copied XML has no
    // effect until this has run.
    QCOMPARE(run(u"update-mime-database"_s, {mime}).exitCode, 0);
}

void TestFileTypeAssociation::init() {
    m_home = std::make_unique<lw::test::TempFolder>();
    const QString home = m_home->path();
    // These variables are set anew for each row, which also undoes what the previous test changed:
    // one test replaces XDG_DATA_DIRS, another the data and config homes.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + u"/data"_s));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + u"/config"_s));
    // No machine-wide defaults, launchers or types; the base MIME types still resolve.
    QDir().mkpath(home + u"/etc-xdg"_s);
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home + u"/etc-xdg"_s));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_systemData.path()));
    // The tools choose their method by the desktop they find, so the one the tests happen to be
    // run under must not show through.
    qunsetenv("XDG_CURRENT_DESKTOP");
    m_iconPath = m_home->write(u"icon.svg"_s, IconSvg);
    m_recordPath = home + u"/argv.record"_s;
    // Passed on through the environment, because a launcher such as gio leaves no other way to
    // tell the recorder where to write.
    qputenv("LOTWRIGHT_ARGV_RECORD", QFile::encodeName(m_recordPath));
}

void TestFileTypeAssociation::cleanup() {
    m_home.reset();
}

// A real copy is needed, not a link: the recorder reports the path behind /proc/self/exe, which
// for a symbolic link would be the original's. An empty result means that the copy failed.
QString TestFileTypeAssociation::installProgram(const QString& relativePath) const {
    const QString path = m_home->file(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy() does not overwrite, so an earlier copy has to go first.
    QFile::remove(path);
    if (!QFile::copy(qEnvironmentVariable("LOTWRIGHT_ARGV_RECORDER"), path))
        return {};
    return path;
}

void TestFileTypeAssociation::registerOpensListingsWithProgram_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("listing");
    QTest::addColumn<bool>("glibCanLaunch");

    QTest::newRow("plain names") << u"bin/lotwright"_s << u"listing.qlx"_s << true;
    QTest::newRow("blanks and Japanese")
        << u"my tools/出品 ツール/lotwright"_s << u"出品 リスト/夏物 1.qlx"_s << true;
    // These are the characters that need a backslash inside double quotes in an Exec line, in the
    // program's path and in the listing's name alike.
    QTest::newRow("quotes, backslash, dollar, backtick")
        << uR"(q"uo'te $HOME \back `x`/lotwright)"_s << uR"(a"b $PATH \c`d`.qlx)"_s << true;
    // The "%f" in the listing's name must reach the program unchanged, which shows that an
    // inserted file name is not expanded a second time.
    QTest::newRow("shell operators") << u"tools;&|<>()*?#~/lotwright"_s << u"50%f off & more;.qlx"_s << true;
    // "%%" is the Exec line's literal percent sign, but GLib looks the program up before it
    // expands "%%", so its launcher cannot start a program whose path holds a "%".
    QTest::newRow("percent signs in the program path")
        << u"100% tools/lotwright %f"_s << u"listing.qlx"_s << false;
    QTest::newRow("upper-case extension") << u"bin/lotwright"_s << u"LISTING.QLX"_s << true;
}

void TestFileTypeAssociation::registerOpensListingsWithProgram() {
    QFETCH(QString, program);
    QFETCH(QString, listing);
    QFETCH(bool, glibCanLaunch);
    const QString programPath = installProgram(program);
    QVERIFY(!programPath.isEmpty());
    const QString listingPath = m_home->write(listing, "[basicsetting]\r\n");

    auto type = association(programPath);
    QVERIFY(type.apply(FileTypeAction::Register).ok);

    QCOMPARE(fileTypeOf(listingPath), FileTypeAssociationXdg::mimeType());
    QCOMPARE(defaultFor(FileTypeAssociationXdg::mimeType()), FileTypeAssociationXdg::desktopId());

    const Run validate = run(u"desktop-file-validate"_s, {type.desktopEntryPath()});
    QCOMPARE(validate.exitCode, 0);
    // Remarks that do not change the exit code would still be printed, so the output has to be
    // empty as well.
    QCOMPARE(validate.out, QString());

    const QString dataHome = m_home->file(u"data"_s);
    const QString icon = desktopValue(type.desktopEntryPath(), u"Icon"_s);
    // The Icon value is a bare name that the desktop looks up in the icon theme, so it is followed
    // here to the file it stands for. The second copy is named after the type, with a dash for the
    // slash.
    QCOMPARE(readAll(dataHome + u"/icons/hicolor/scalable/apps/"_s + icon + u".svg"_s), IconSvg);
    QCOMPARE(readAll(dataHome + u"/icons/hicolor/scalable/mimetypes/application-x-lotwright-listing.svg"_s),
             IconSvg);

    // The Exec line as a freedesktop.org desktop reads it.
    const auto argv = expandExec(desktopValue(type.desktopEntryPath(), u"Exec"_s), listingPath);
    QVERIFY(argv.has_value());
    // Exactly the program and the file: a path with blanks that was not quoted properly would give
    // more words.
    QCOMPARE(argv->size(), 2);
    QCOMPARE(argv->first(), programPath);
    QCOMPARE(run(argv->first(), argv->mid(1)).exitCode, 0);
    QCOMPARE(waitForRecord(m_recordPath), (QStringList{programPath, listingPath}));

    // And as the desktop's own launcher opens a file.
    if (!glibCanLaunch)
        return;
    // The record of the direct run has to go, or waitForRecord() would return it at once and the
    // check would pass without gio having launched anything.
    QFile::remove(m_recordPath);
    QCOMPARE(run(u"gio"_s, {u"open"_s, listingPath}).exitCode, 0);
    QCOMPARE(waitForRecord(m_recordPath), (QStringList{programPath, listingPath}));
}

// Unticking unties the type fully: nothing of this build names it any more (the desktop entry
// and its cache line included), and an installed package's declaration of it is hidden from this
// user; the seller's own lines stay. Ticking again brings it all back.
void TestFileTypeAssociation::removeUntiesTypeAndKeepsOtherDefaults_data() {
    QTest::addColumn<bool>("systemDeclares");
    QTest::newRow("no system declaration") << false;
    QTest::newRow("an installed package declares the type") << true;
}

void TestFileTypeAssociation::removeUntiesTypeAndKeepsOtherDefaults() {
    QFETCH(bool, systemDeclares);
    const QString type = FileTypeAssociationXdg::mimeType();
    const QString packageId = u"org.lotwright.Lotwright.desktop"_s;
    const QString programPath = installProgram(u"bin/lotwright"_s);
    // In this case the type is known and has a program before the user registers anything, so
    // removal has to override a declaration that it cannot delete.
    if (systemDeclares) {
        // A private system data folder, as the package installs into /usr/share.
        const QString system = m_home->file(u"system"_s);
        m_home->write(u"system/applications/"_s + packageId,
                      "[Desktop Entry]\nType=Application\nName=Lotwright\nExec=" + programPath.toUtf8() +
                          " %f\nMimeType=application/x-lotwright-listing;\n");
        m_home->write(u"system/mime/packages/lotwright.xml"_s, FileTypeAssociationXdg::mimePackage());
        QCOMPARE(run(u"update-mime-database"_s, {system + u"/mime"_s}).exitCode, 0);
        QCOMPARE(run(u"update-desktop-database"_s, {system + u"/applications"_s}).exitCode, 0);
        // Takes the place of the folder set by init(), which puts its own back before the next
        // row.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(system + u":/usr/share"_s));
    }
    // The last line ties our type to another program by the seller's own choice. It must outlive
    // both registering and removing.
    const QByteArray others = "# chosen by the seller\n"
                              "[Default Applications]\n"
                              "text/plain=org.gnome.gedit.desktop\n"
                              "\n"
                              "[Added Associations]\n"
                              "application/x-lotwright-listing=other.desktop;\n";
    m_home->write(u"config/mimeapps.list"_s, others);
    const QString listingPath = m_home->write(u"a listing.qlx"_s, "[basicsetting]\r\n");
    // Asks again at each call, since the answer changes with every step below.
    const auto gioMime = [&] {
        return run(u"gio"_s, {u"mime"_s, type}).out;
    };

    auto type0 = association(programPath);
    // What the options dialog shows for a box never stored: the package's declaration opens
    // listings before anything is registered.
    QCOMPARE(type0.opensListings(), systemDeclares);
    QVERIFY(type0.apply(FileTypeAction::Register).ok);
    QVERIFY(type0.opensListings());
    QCOMPARE(fileTypeOf(listingPath), type);
    const QString cache = m_home->file(u"data/applications/mimeinfo.cache"_s);
    // gio takes the programs for a type from this cache, so the entry must be in it after
    // registering and gone from it after removal.
    QVERIFY(readAll(cache).contains("lotwright-listing.desktop"));
    QVERIFY(gioMime().contains(u"lotwright-listing.desktop"_s));
    QCOMPARE(gioMime().contains(packageId), systemDeclares);

    QVERIFY(type0.apply(FileTypeAction::Remove).ok);
    QVERIFY(!type0.opensListings());
    QVERIFY(!QFileInfo::exists(type0.mimePackagePath()));
    QVERIFY(!QFileInfo::exists(type0.desktopEntryPath()));
    QVERIFY2(!readAll(cache).contains("lotwright-listing.desktop"), readAll(cache).constData());
    QVERIFY(!QFileInfo::exists(m_home->file(u"data/icons/hicolor/scalable/apps/lotwright.svg"_s)));
    const QString after = gioMime();
    QVERIFY2(!after.contains(u"lotwright-listing.desktop"_s), qPrintable(after));
    QVERIFY2(!after.contains(packageId), qPrintable(after));
    // With a package present the type itself stays known, so its entry is listed as a removed
    // association. Without one, the file is no longer recognised as a listing and the list is back
    // to the seller's bytes exactly.
    if (systemDeclares) {
        QCOMPARE(readAll(type0.mimeAppsListPath()),
                 others + "[Removed Associations]\napplication/x-lotwright-listing=" + packageId.toUtf8() +
                     ";\n");
    } else {
        QVERIFY(fileTypeOf(listingPath) != type);
        QCOMPARE(readAll(type0.mimeAppsListPath()), others);
    }

    // Removing what is not there is no error and changes nothing.
    const QByteArray removed = readAll(type0.mimeAppsListPath());
    QVERIFY(type0.apply(FileTypeAction::Remove).ok);
    QCOMPARE(readAll(type0.mimeAppsListPath()), removed);

    // Ticked again: the program is the default, and the package's entry is no longer hidden.
    QVERIFY(type0.apply(FileTypeAction::Register).ok);
    QCOMPARE(defaultFor(type), FileTypeAssociationXdg::desktopId());
    // The id must be gone from the whole file: a line left under the removed associations would go
    // on hiding the package's program.
    QVERIFY(!readAll(type0.mimeAppsListPath()).contains(packageId.toUtf8()));
    QVERIFY(type0.opensListings());
    if (systemDeclares)
        QVERIFY2(gioMime().contains(packageId), qPrintable(gioMime()));
}

void TestFileTypeAssociation::leaveAloneTouchesNothing() {
    const QString programPath = installProgram(u"bin/lotwright"_s);
    const QString listingPath = m_home->write(u"listing.qlx"_s, "[basicsetting]\r\n");
    auto type = association(programPath);

    // Never registered: nothing appears.
    QVERIFY(type.apply(FileTypeAction::LeaveAlone).ok);
    // init() only names the data and config folders and does not create them, so their absence
    // proves that nothing was written.
    QVERIFY(!QFileInfo::exists(m_home->file(u"data"_s)));
    QVERIFY(!QFileInfo::exists(m_home->file(u"config"_s)));

    // Registered: it stays registered, byte for byte.
    QVERIFY(type.apply(FileTypeAction::Register).ok);
    const QByteArray package = readAll(type.mimePackagePath());
    const QByteArray entry = readAll(type.desktopEntryPath());
    const QByteArray list = readAll(type.mimeAppsListPath());
    // A program at another path would need a different Exec line. That the files keep their bytes
    // shows that this action does not even bring the path up to date.
    auto moved = association(installProgram(u"elsewhere/lotwright"_s));
    QVERIFY(moved.apply(FileTypeAction::LeaveAlone).ok);
    QCOMPARE(readAll(type.mimePackagePath()), package);
    QCOMPARE(readAll(type.desktopEntryPath()), entry);
    QCOMPARE(readAll(type.mimeAppsListPath()), list);
    QCOMPARE(fileTypeOf(listingPath), FileTypeAssociationXdg::mimeType());
}

void TestFileTypeAssociation::failedStepDoesNotStopTheOthers() {
    // The data folder cannot be created: a file stands in its place.
    m_home->write(u"data"_s, "not a folder");
    auto type = association(installProgram(u"bin/lotwright"_s));
    // The result reports the failure although the list in the config folder is still written, as
    // the next check shows.
    QVERIFY(!type.apply(FileTypeAction::Register).ok);
    QCOMPARE(readAll(type.mimeAppsListPath()),
             "[Default Applications]\napplication/x-lotwright-listing=lotwright-listing.desktop\n");
    QCOMPARE(readAll(m_home->file(u"data"_s)), "not a folder");
}

void TestFileTypeAssociation::registerAgainIsStableAndFollowsMovedProgram() {
    const QString first = installProgram(u"old place/lotwright"_s);
    auto type = association(first);
    QVERIFY(type.apply(FileTypeAction::Register).ok);
    const QByteArray package = readAll(type.mimePackagePath());
    const QByteArray entry = readAll(type.desktopEntryPath());
    const QByteArray list = readAll(type.mimeAppsListPath());
    // Registering twice must give the same bytes, with no second default line and no growing file.
    QVERIFY(type.apply(FileTypeAction::Register).ok);
    QCOMPARE(readAll(type.mimePackagePath()), package);
    QCOMPARE(readAll(type.desktopEntryPath()), entry);
    QCOMPARE(readAll(type.mimeAppsListPath()), list);
    QCOMPARE(list, "[Default Applications]\napplication/x-lotwright-listing=lotwright-listing.desktop\n");

    // With the old copy gone, only an entry that names the new place can still work.
    QVERIFY(QFile::remove(first));
    const QString moved = installProgram(u"new place/lotwright"_s);
    QVERIFY(association(moved).apply(FileTypeAction::Register).ok);
    const auto argv = expandExec(desktopValue(type.desktopEntryPath(), u"Exec"_s), u"x.qlx"_s);
    QVERIFY(argv.has_value());
    QCOMPARE(*argv, (QStringList{moved, u"x.qlx"_s}));
    // The list names the desktop entry and not the program, so a move leaves it as it was.
    QCOMPARE(readAll(type.mimeAppsListPath()), list);
    QCOMPARE(defaultFor(FileTypeAssociationXdg::mimeType()), FileTypeAssociationXdg::desktopId());
}

void TestFileTypeAssociation::foldersFollowBaseDirectoryRules_data() {
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QString>("expectedData");
    QTest::addColumn<QString>("expectedConfig");

    // A null array stands for an unset variable, and "~" for the temporary home, whose path is not
    // known until the test runs.
    QTest::newRow("unset") << QByteArray() << QByteArray() << u"~/.local/share"_s << u"~/.config"_s;
    QTest::newRow("relative values are ignored")
        << QByteArray("share") << QByteArray("./conf") << u"~/.local/share"_s << u"~/.config"_s;
    // The slash at the end of the data folder is dropped, so that paths built on it have no double
    // slash.
    QTest::newRow("absolute values") << QByteArray("/srv/u/data/") << QByteArray("/srv/u/cfg")
                                     << u"/srv/u/data"_s << u"/srv/u/cfg"_s;
}

void TestFileTypeAssociation::foldersFollowBaseDirectoryRules() {
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, configHome);
    QFETCH(QString, expectedData);
    QFETCH(QString, expectedConfig);
    // The test is for null and not for empty, since unsetting a variable differs from setting it
    // to an empty value.
    auto set = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("XDG_DATA_HOME", dataHome);
    set("XDG_CONFIG_HOME", configHome);

    const auto folders = FileTypeAssociationXdg::Folders::fromEnvironment();
    QCOMPARE(folders.dataHome, QString(expectedData).replace(u"~"_s, m_home->path()));
    QCOMPARE(folders.configHome, QString(expectedConfig).replace(u"~"_s, m_home->path()));
}

void TestFileTypeAssociation::defaultApplicationEdit_data() {
    QTest::addColumn<QByteArray>("before");
    // An empty desktop entry asks for the type's default line to be removed; any other value
    // becomes the new default.
    QTest::addColumn<QString>("desktopEntry");
    QTest::addColumn<QByteArray>("after");

    const QByteArray ours = "application/x-lotwright-listing=lotwright-listing.desktop";

    QTest::newRow("no file") << QByteArray() << u"lotwright-listing.desktop"_s
                             << "[Default Applications]\n" + ours + "\n";
    // The last line gets its missing line end before the section is appended, or the header would
    // run on from it.
    QTest::newRow("other sections only, no final line end")
        << QByteArray("[Added Associations]\ntext/plain=a.desktop;") << u"lotwright-listing.desktop"_s
        << "[Added Associations]\ntext/plain=a.desktop;\n[Default Applications]\n" + ours + "\n";
    // Existing lines keep their CR LF and the new one ends in LF alone. The blank line stays
    // between the sections, after the added line.
    QTest::newRow("added at the end of the section, before its blank line")
        << QByteArray(
               "[Default Applications]\r\ntext/plain=a.desktop\r\n\r\n[Removed Associations]\r\nx/y=b;\r\n")
        << u"lotwright-listing.desktop"_s
        << "[Default Applications]\r\ntext/plain=a.desktop\r\n" + ours +
               "\n\r\n[Removed Associations]\r\nx/y=b;\r\n";
    // Blanks around the equals sign do not hide a line. The first match is rewritten where it
    // stands and the later one dropped, leaving a single default.
    QTest::newRow("an old default is replaced in place, duplicates go")
        << QByteArray("[Default Applications]\napplication/x-lotwright-listing = old.desktop\n"
                      "text/plain=a.desktop\napplication/x-lotwright-listing=older.desktop\n")
        << u"lotwright-listing.desktop"_s << "[Default Applications]\n" + ours + "\ntext/plain=a.desktop\n";
    QTest::newRow("same type in another section and in a comment stays")
        << QByteArray("[Added Associations]\napplication/x-lotwright-listing=x.desktop;\n"
                      "[Default Applications]\n#application/x-lotwright-listing=y.desktop\n")
        << u"lotwright-listing.desktop"_s
        << "[Added Associations]\napplication/x-lotwright-listing=x.desktop;\n"
           "[Default Applications]\n#application/x-lotwright-listing=y.desktop\n" +
               ours + "\n";
    // The whole key has to match, so comparing only the start of the line would fail here.
    QTest::newRow("a longer type with our name as prefix is not ours")
        << QByteArray("[Default Applications]\napplication/x-lotwright-listing-2=z.desktop\n") << QString()
        << QByteArray("[Default Applications]\napplication/x-lotwright-listing-2=z.desktop\n");
    QTest::newRow("removal takes our line only")
        << QByteArray("[Default Applications]\ntext/plain=a.desktop\n" + ours + "\nimage/png=b.desktop\n")
        << QString() << QByteArray("[Default Applications]\ntext/plain=a.desktop\nimage/png=b.desktop\n");
    // Nothing is removed, so the missing final line end is not added either.
    QTest::newRow("removal without section changes nothing")
        << QByteArray("[Added Associations]\ntext/plain=a.desktop;") << QString()
        << QByteArray("[Added Associations]\ntext/plain=a.desktop;");
}

void TestFileTypeAssociation::defaultApplicationEdit() {
    QFETCH(QByteArray, before);
    QFETCH(QString, desktopEntry);
    QFETCH(QByteArray, after);
    // The edit takes bytes and returns bytes, so these cases need no file on disk.
    QCOMPARE(FileTypeAssociationXdg::withDefaultApplication(before, FileTypeAssociationXdg::mimeType(),
                                                            desktopEntry),
             after);
}

QTEST_GUILESS_MAIN(TestFileTypeAssociation)
#include "tst_filetypeassociation.moc"
