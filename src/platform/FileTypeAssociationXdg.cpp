#include "platform/FileTypeAssociationXdg.h"

#include "storage/ReplaceFile.h"

#include <QDir>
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

QString folderFromVariable(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

WriteResult writeAtomically(const QString& path, const QByteArray& bytes) {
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
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {folder});
    if (process.waitForStarted() && !process.waitForFinished(30000))
        process.kill();
}

bool isEntryOf(const QByteArray& line, const QByteArray& key) {
    const QByteArray t = line.trimmed();
    const qsizetype eq = t.indexOf('=');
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
    return {folderFromVariable("XDG_DATA_HOME", home + u"/.local/share"_s),
            folderFromVariable("XDG_CONFIG_HOME", home + u"/.config"_s)};
}

QString FileTypeAssociationXdg::mimeType() {
    return u"application/x-lotwright-listing"_s;
}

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
    notifyDesktop();
    return result;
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

    QFile list(mimeAppsListPath());
    QByteArray before;
    if (list.exists()) {
        if (!list.open(QIODevice::ReadOnly)) {
            keepFirstFailure(result, WriteResult::failure(list.errorString()));
            return result;
        }
        before = list.readAll();
        list.close();
    }
    const QByteArray after = withDefaultApplication(before, mimeType(), desktopId());
    if (after != before || !list.exists())
        keepFirstFailure(result, writeAtomically(mimeAppsListPath(), after));
    return result;
}

WriteResult FileTypeAssociationXdg::removeType() const {
    WriteResult result;
    QFile package(mimePackagePath());
    if (package.exists() && !package.remove())
        keepFirstFailure(result, WriteResult::failure(package.errorString()));

    QFile list(mimeAppsListPath());
    if (!list.exists())
        return result;
    if (!list.open(QIODevice::ReadOnly)) {
        keepFirstFailure(result, WriteResult::failure(list.errorString()));
        return result;
    }
    const QByteArray before = list.readAll();
    list.close();
    const QByteArray after = withDefaultApplication(before, mimeType(), QString());
    if (after != before)
        keepFirstFailure(result, writeAtomically(mimeAppsListPath(), after));
    return result;
}

void FileTypeAssociationXdg::notifyDesktop() const {
    runTool(u"update-mime-database"_s, m_folders.dataHome + u"/mime"_s);
    runTool(u"update-desktop-database"_s, m_folders.dataHome + u"/applications"_s);
}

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
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += '\n';
        return out + header + '\n' + entry + '\n';
    }

    qsizetype end = start + 1;
    while (end < lines.size() && !lines[end].trimmed().startsWith('['))
        ++end;

    qsizetype firstEntry = -1;
    bool changed = false;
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
    if (!changed)
        return mimeAppsList;
    QByteArray out = lines.join('\n');
    if (!out.endsWith('\n'))
        out += '\n';
    return out;
}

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
