#include "storage/FileName.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace lw {

#ifdef Q_OS_UNIX
namespace {

// Whether the folder `folder` (bytes, ending in "/" or empty for the current folder) holds an
// entry other than `name` that reads as `name` once decoded: the name in hand may stand for it.
bool hasLookAlike(const QByteArray& folder, const QString& name) {
    DIR* listing = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!listing)
        return false;
    const QByteArray bytes = QFile::encodeName(name);
    bool found = false;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArrayView entryName(entry->d_name);
        if (entryName != bytes && QFile::decodeName(entryName.toByteArray()) == name) {
            found = true;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

} // namespace
#endif

QString fileNameProblem(const QString& path) {
#ifdef Q_OS_UNIX
    // The decoder's replacement character: almost never part of a real name, and there only when
    // the name itself holds its three UTF-8 bytes.
    if (!path.contains(QChar::ReplacementCharacter))
        return {};
    const QString reason =
        u"ファイル名に UTF-8 でない文字が含まれているため、この名前では読み書きできません。"
        u"ファイルの名前を変えてからやり直してください。"_s;
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return reason;
    // The name is there as it stands; it must not also stand for another entry of its folder.
    QByteArray folder;
    qsizetype start = 0;
    while (start <= path.size()) {
        qsizetype end = path.indexOf(u'/', start);
        if (end < 0)
            end = path.size();
        const QString component = path.sliced(start, end - start);
        if (component.contains(QChar::ReplacementCharacter) && hasLookAlike(folder, component))
            return reason;
        folder += QFile::encodeName(path.sliced(start, qMin(end + 1, path.size()) - start));
        start = end + 1;
    }
    return {};
#else
    Q_UNUSED(path);
    return {};
#endif
}

} // namespace lw
