#include "platform/FileTypeAssociationXdg.h"

#include "storage/ReplaceFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

const auto IconName = u"lotwright"_s;
const auto MimeIconName = u"application-x-lotwright-listing"_s;
const QByteArray RemovedSection = "[Removed Associations]";

QString folderFromVariable(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    // An unset variable reads as an empty text, which is not absolute, so it takes the fallback
    // too. cleanPath() drops a trailing slash: "/data/" becomes "/data", ready for the subpaths
    // appended later.
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

WriteResult writeAtomically(const QString& path, const QByteArray& bytes) {
    // On a fresh account the target folders may not exist yet; mkpath() also succeeds when they
    // already do.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return WriteResult::failure(u"フォルダーを作成できません"_s);
    return replaceFile(path, bytes, Durability::SyncedToDisk);
}

void keepFirstFailure(WriteResult& first, const WriteResult& next) {
    if (first.ok && !next.ok)
        first = next;
}

// Runs one of the desktop's cache tools on `folder`; a missing tool or folder is no error.
void runTool(const QString& tool, const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return;
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    // The tool's error output goes to this program's own error stream, and its normal output is
    // discarded.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {folder});
    // Blocks the caller until the tool ends, for at most 30 seconds after its start, then kills
    // it. A failed start, a timeout and the exit code all go unreported.
    if (process.waitForStarted() && !process.waitForFinished(30000))
        process.kill();
}

bool isEntryOf(const QByteArray& line, const QByteArray& key) {
    const QByteArray t = line.trimmed();
    const qsizetype eq = t.indexOf('=');
    // eq > 0 rejects lines without "=" and lines with nothing before it. The whole trimmed key is
    // compared, so blanks around "=" are accepted but a longer key that merely begins with this
    // one is not.
    return eq > 0 && !t.startsWith('#') && t.left(eq).trimmed() == key;
}

} // namespace

std::unique_ptr<FileTypeAssociation> FileTypeAssociation::forProgram(const QString& executablePath,
                                                                     const QString& iconSource) {
    return std::make_unique<FileTypeAssociationXdg>(executablePath, iconSource,
                                                    FileTypeAssociationXdg::Folders::fromEnvironment());
}

FileTypeAssociationXdg::Folders FileTypeAssociationXdg::Folders::fromEnvironment() {
    const QString home = QDir::homePath();
    Folders folders{folderFromVariable("XDG_DATA_HOME", home + u"/.local/share"_s),
                    folderFromVariable("XDG_CONFIG_HOME", home + u"/.config"_s)};
    QStringList dirs;
    for (const QString& dir : qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dirs.append(QDir::cleanPath(dir));
    }
    if (!dirs.isEmpty())
        folders.dataDirs = dirs;
    return folders;
}

// mimePackage() spells this name out again as a literal, so the two must change together.
QString FileTypeAssociationXdg::mimeType() {
    return u"application/x-lotwright-listing"_s;
}

// Serves both as the file name of the desktop entry and as the value in mimeapps.list; the default
// application is found only while they agree.
QString FileTypeAssociationXdg::desktopId() {
    return u"lotwright-listing.desktop"_s;
}

FileTypeAssociationXdg::FileTypeAssociationXdg(QString executablePath, QString iconSource, Folders folders)
    : m_executablePath(std::move(executablePath))
    , m_iconSource(std::move(iconSource))
    , m_folders(std::move(folders)) {}

QString FileTypeAssociationXdg::mimePackagePath() const {
    return m_folders.dataHome + u"/mime/packages/lotwright-listing.xml"_s;
}

QString FileTypeAssociationXdg::desktopEntryPath() const {
    return m_folders.dataHome + u"/applications/"_s + desktopId();
}

QString FileTypeAssociationXdg::mimeAppsListPath() const {
    return m_folders.configHome + u"/mimeapps.list"_s;
}

WriteResult FileTypeAssociationXdg::apply(FileTypeAction action) {
    WriteResult result;
    switch (action) {
    case FileTypeAction::Register:
        result = registerType();
        break;
    case FileTypeAction::Remove:
        result = removeType();
        break;
    case FileTypeAction::LeaveAlone:
        break;
    }
    // Must come after the file changes, because the tools build their caches from what is in the
    // folders at that moment.
    notifyDesktop();
    return result;
}

bool FileTypeAssociationXdg::opensListings() const {
    if (QFileInfo::exists(desktopEntryPath()))
        return true;
    const QStringList system = systemDeclarations(mimeType());
    if (system.isEmpty())
        return false;
    // An installed package's entries open listings unless this user removed every one of them:
    // removing them again then changes nothing in the list.
    QFile list(mimeAppsListPath());
    const QByteArray before = list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
    return withAssociations(before, RemovedSection, mimeType(), system, true) != before;
}

WriteResult FileTypeAssociationXdg::registerType() const {
    WriteResult result;
    keepFirstFailure(result, writeAtomically(mimePackagePath(), mimePackage()));

    QFile icon(m_iconSource);
    if (!m_iconSource.isEmpty() && icon.open(QIODevice::ReadOnly)) {
        const QByteArray svg = icon.readAll();
        const QString scalable = m_folders.dataHome + u"/icons/hicolor/scalable/"_s;
        keepFirstFailure(result, writeAtomically(scalable + u"apps/"_s + IconName + u".svg"_s, svg));
        keepFirstFailure(result, writeAtomically(scalable + u"mimetypes/"_s + MimeIconName + u".svg"_s, svg));
    }

    keepFirstFailure(result, writeAtomically(desktopEntryPath(), desktopEntry(m_executablePath)));

    keepFirstFailure(result, editMimeAppsList(true));
    return result;
}

WriteResult FileTypeAssociationXdg::editMimeAppsList(bool registering) const {
    QFile list(mimeAppsListPath());
    QByteArray before;
    if (list.exists()) {
        if (!list.open(QIODevice::ReadOnly))
            return WriteResult::failure(list.errorString());
        before = list.readAll();
        list.close();
    }
    QByteArray after = withDefaultApplication(before, mimeType(), registering ? desktopId() : QString());
    // An installed package declares the type for every user: a removal unties this user from
    // those entries too ([Removed Associations]); registering again takes that back.
    const QStringList system = systemDeclarations(mimeType());
    if (!system.isEmpty())
        after = withAssociations(after, RemovedSection, mimeType(), system, !registering);
    if (after == before && (list.exists() || !registering))
        return WriteResult();
    return writeAtomically(mimeAppsListPath(), after);
}

WriteResult FileTypeAssociationXdg::removeType() const {
    WriteResult result;
    const QString scalable = m_folders.dataHome + u"/icons/hicolor/scalable/"_s;
    const QStringList files = {mimePackagePath(), desktopEntryPath(),
                               scalable + u"apps/"_s + IconName + u".svg"_s,
                               scalable + u"mimetypes/"_s + MimeIconName + u".svg"_s};
    for (const QString& path : files) {
        QFile file(path);
        if (file.exists() && !file.remove())
            keepFirstFailure(result, WriteResult::failure(file.errorString()));
    }

    // The desktop database's cache names the entry until update-desktop-database runs again
    // (which may be missing): its line goes now.
    const QString cachePath = m_folders.dataHome + u"/applications/mimeinfo.cache"_s;
    QFile cache(cachePath);
    if (cache.exists() && cache.open(QIODevice::ReadOnly)) {
        const QByteArray before = cache.readAll();
        cache.close();
        const QByteArray after = withoutCacheEntry(before, mimeType(), desktopId());
        if (after != before)
            keepFirstFailure(result, writeAtomically(cachePath, after));
    }

    keepFirstFailure(result, editMimeAppsList(false));
    return result;
}

QStringList FileTypeAssociationXdg::systemDeclarations(const QString& type) const {
    QStringList ids;
    const QByteArray wanted = type.toUtf8();
    for (const QString& dir : m_folders.dataDirs) {
        const QString root = dir + u"/applications"_s;
        QDirIterator it(root, {u"*.desktop"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile entry(path);
            if (entry.size() > 1024 * 1024 || !entry.open(QIODevice::ReadOnly))
                continue;
            bool inEntry = false;
            bool declares = false;
            for (const QByteArray& raw : entry.readAll().split('\n')) {
                const QByteArray line = raw.trimmed();
                if (line.startsWith('['))
                    inEntry = line == "[Desktop Entry]";
                else if (inEntry && isEntryOf(line, "MimeType"))
                    declares = line.mid(line.indexOf('=') + 1).split(';').contains(wanted);
            }
            const QString id = QDir(root).relativeFilePath(path).replace(u'/', u'-');
            if (declares && id != desktopId() && !ids.contains(id))
                ids.append(id);
        }
    }
    return ids;
}

QByteArray FileTypeAssociationXdg::withAssociations(const QByteArray& mimeAppsList, const QByteArray& section,
                                                    const QString& type, const QStringList& ids, bool add) {
    const QByteArray key = type.toUtf8();
    QList<QByteArray> lines = mimeAppsList.split('\n');
    qsizetype start = -1;
    for (qsizetype i = 0; i < lines.size() && start < 0; ++i) {
        if (lines[i].trimmed() == section)
            start = i;
    }
    const auto joined = [&](const QList<QByteArray>& list) {
        QByteArray value = key;
        value += '=';
        for (const QByteArray& id : list) {
            value += id;
            value += ';';
        }
        return value;
    };
    QList<QByteArray> wanted;
    for (const QString& id : ids)
        wanted.append(id.toUtf8());
    if (start < 0) {
        if (!add)
            return mimeAppsList;
        QByteArray out = mimeAppsList;
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += '\n';
        return out + section + '\n' + joined(wanted) + '\n';
    }
    qsizetype end = start + 1;
    while (end < lines.size() && !lines[end].trimmed().startsWith('['))
        ++end;
    qsizetype at = -1;
    for (qsizetype i = start + 1; i < end && at < 0; ++i) {
        if (isEntryOf(lines[i], key))
            at = i;
    }
    QList<QByteArray> present;
    if (at >= 0) {
        const QByteArray line = lines[at].trimmed();
        for (const QByteArray& id : line.mid(line.indexOf('=') + 1).split(';')) {
            if (!id.trimmed().isEmpty())
                present.append(id.trimmed());
        }
    }
    QList<QByteArray> next = present;
    for (const QByteArray& id : wanted) {
        if (add && !next.contains(id))
            next.append(id);
        else if (!add)
            next.removeAll(id);
    }
    if (next == present)
        return mimeAppsList;
    if (at >= 0 && next.isEmpty()) {
        lines.removeAt(at);
    } else if (at >= 0) {
        lines[at] = joined(next);
    } else {
        qsizetype insertAt = start + 1;
        for (qsizetype i = start + 1; i < end; ++i) {
            if (!lines[i].trimmed().isEmpty())
                insertAt = i + 1;
        }
        lines.insert(insertAt, joined(next));
    }
    QByteArray out = lines.join('\n');
    if (!out.endsWith('\n'))
        out += '\n';
    return out;
}

QByteArray FileTypeAssociationXdg::withoutCacheEntry(const QByteArray& cache, const QString& type,
                                                     const QString& id) {
    const QByteArray key = type.toUtf8();
    const QByteArray ours = id.toUtf8();
    QList<QByteArray> lines = cache.split('\n');
    bool changed = false;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (!isEntryOf(lines[i], key))
            continue;
        const QByteArray line = lines[i].trimmed();
        QList<QByteArray> rest;
        for (const QByteArray& each : line.mid(line.indexOf('=') + 1).split(';')) {
            if (!each.trimmed().isEmpty() && each.trimmed() != ours)
                rest.append(each.trimmed());
        }
        if (rest.isEmpty()) {
            lines.removeAt(i);
        } else {
            QByteArray value = key;
            value += '=';
            for (const QByteArray& each : rest) {
                value += each;
                value += ';';
            }
            if (value == line)
                continue;
            lines[i] = value;
        }
        changed = true;
    }
    return changed ? lines.join('\n') : cache;
}

void FileTypeAssociationXdg::notifyDesktop() const {
    // The tool gets the "mime" folder, not "mime/packages": it reads the packages below and writes
    // its database beside them.
    runTool(u"update-mime-database"_s, m_folders.dataHome + u"/mime"_s);
    runTool(u"update-desktop-database"_s, m_folders.dataHome + u"/applications"_s);
}

// Works in two passes, since a reader undoes the value's string escapes first and the quoting
// second. For a$b the first pass gives "a\$b" and the second "a\\$b"; a single backslash ends up
// as four.
QString FileTypeAssociationXdg::execProgramWord(const QString& program) {
    QString quoted = u"\""_s;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    quoted += u'"';

    QString value;
    value.reserve(quoted.size() * 2);
    for (const QChar c : std::as_const(quoted)) {
        switch (c.unicode()) {
        case u'\\':
            value += u"\\\\"_s;
            break;
        case u'\n':
            value += u"\\n"_s;
            break;
        case u'\t':
            value += u"\\t"_s;
            break;
        case u'\r':
            value += u"\\r"_s;
            break;
        default:
            value += c;
        }
    }
    return value;
}

QByteArray FileTypeAssociationXdg::withDefaultApplication(const QByteArray& mimeAppsList, const QString& type,
                                                          const QString& desktopEntry) {
    const QByteArray header = "[Default Applications]";
    const QByteArray key = type.toUtf8();
    const QByteArray entry = key + '=' + desktopEntry.toUtf8();

    // Carriage returns stay on their lines and a final line break leaves an empty last element, so
    // joining restores the original bytes.
    QList<QByteArray> lines = mimeAppsList.split('\n');
    qsizetype start = -1;
    for (qsizetype i = 0; i < lines.size() && start < 0; ++i) {
        if (lines[i].trimmed() == header)
            start = i;
    }
    if (start < 0) {
        if (desktopEntry.isEmpty())
            return mimeAppsList;
        QByteArray out = mimeAppsList;
        // Without this the header would be glued to an unterminated last line.
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += '\n';
        return out + header + '\n' + entry + '\n';
    }

    // end is exclusive: the next line starting with "[", or the end of the file.
    qsizetype end = start + 1;
    while (end < lines.size() && !lines[end].trimmed().startsWith('['))
        ++end;

    qsizetype firstEntry = -1;
    bool changed = false;
    // Runs backwards so that a removal does not shift lines still to be checked. Duplicates all
    // go, and firstEntry ends as the topmost position: with entries at 3 and 5 it is 3, where the
    // new entry is put.
    for (qsizetype i = end - 1; i > start; --i) {
        if (isEntryOf(lines[i], key)) {
            lines.removeAt(i);
            --end;
            firstEntry = i;
            changed = true;
        }
    }
    if (!desktopEntry.isEmpty()) {
        qsizetype at = firstEntry;
        // A new entry goes after the section's last non-blank line, keeping blank lines before the
        // next section. With the header at 0, an entry at 1, a blank at 2 and the next section at
        // 3, at becomes 2.
        if (at < 0) {
            at = start + 1;
            for (qsizetype i = start + 1; i < end; ++i) {
                if (!lines[i].trimmed().isEmpty())
                    at = i + 1;
            }
        }
        lines.insert(at, entry);
        changed = true;
    }
    // Reached only when removing an entry that is not there; returning the input avoids adding a
    // final line break, which the caller would take for a change.
    if (!changed)
        return mimeAppsList;
    QByteArray out = lines.join('\n');
    if (!out.endsWith('\n'))
        out += '\n';
    return out;
}

// The glob line is what maps *.qlx to the type, so deleting this one file undoes the mapping.
QByteArray FileTypeAssociationXdg::mimePackage() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"application/x-lotwright-listing\">\n"
                          "    <comment>Lotwright listing</comment>\n"
                          "    <comment xml:lang=\"ja\">Lotwright 出品データ</comment>\n"
                          "    <sub-class-of type=\"text/plain\"/>\n"
                          "    <icon name=\"application-x-lotwright-listing\"/>\n"
                          "    <glob pattern=\"*.qlx\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .toUtf8();
}

QByteArray FileTypeAssociationXdg::desktopEntry(const QString& program) {
    // Adjacent literals join into one string up to each _s. The %f stays outside the quoted
    // program word, because field codes are not expanded inside quotes, and NoDisplay keeps the
    // entry out of menus while it can still open files.
    const QString text = u"[Desktop Entry]\n"
                         u"Type=Application\n"
                         u"Version=1.0\n"
                         u"Name=Lotwright\n"
                         u"Comment=Auction listing editor\n"
                         u"Comment[ja]=オークション出品データの編集\n"
                         u"Exec="_s +
                         execProgramWord(program) +
                         u" %f\n"
                         u"Icon="_s +
                         IconName +
                         u"\n"
                         u"MimeType="_s +
                         mimeType() +
                         u";\n"
                         u"NoDisplay=true\n"
                         u"Terminal=false\n"_s;
    return text.toUtf8();
}

} // namespace lw
