#include "ui/RecoveryCopy.h"

#include "storage/ListingFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#endif

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// Numbers the windows of one process.
int g_nextSerial = 0;

bool isRunning(qint64 pid) {
    if (pid == QCoreApplication::applicationPid())
        return true;
#ifdef Q_OS_UNIX
    // Signal 0 delivers nothing and only tests for the process; EPERM means it exists but may not
    // be signalled, so it counts as running.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    return false; // no cheap check: a copy of a running window may be offered
#endif
}

} // namespace

QString RecoveryCopy::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Lotwright/recovery"_s;
}

RecoveryCopy::RecoveryCopy(QString folder)
    : m_folder(std::move(folder))
    , m_serial(g_nextSerial++) {}

QString RecoveryCopy::prefix(const QString& listingPath) const {
    QString name = QFileInfo(listingPath).fileName();
    if (listingPath.isEmpty() || name.isEmpty())
        name = u"無題"_s;
    const QByteArray key =
        QCryptographicHash::hash(QFileInfo(listingPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(8);
    // "/home/u/a.qlx" gives "a.qlx-", eight hex digits and "-". The hashed full path tells apart
    // files of the same name in different folders.
    return name + u'-' + QString::fromLatin1(listingPath.isEmpty() ? QByteArray("0") : key) + u'-';
}

bool RecoveryCopy::write(const Listing& listing, const QString& listingPath) {
    if (!QDir().mkpath(m_folder))
        return false;
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = m_folder + u'/' + prefix(listingPath) +
                         QString::number(QCoreApplication::applicationPid()) + u'-' +
                         QString::number(m_serial) + u".qlx"_s;
    if (!SaveListing(listing, path))
        return false;
    // Deleted only after the new copy is saved, so a failed save leaves the former one. With an
    // unchanged path, this file is the one just written and must stay.
    if (!m_path.isEmpty() && m_path != path)
        QFile::remove(m_path);
    m_path = path;
    return true;
}

void RecoveryCopy::remove() {
    if (m_path.isEmpty())
        return;
    QFile::remove(m_path);
    m_path.clear();
}

QStringList RecoveryCopy::leftBehind(const QString& listingPath) const {
    const QString start = prefix(listingPath);
    const QFileInfo file(listingPath);
    const bool fileExists = !listingPath.isEmpty() && file.exists();
    QList<QFileInfo> offered;
    // Compared by name, not by a name filter: a filter is a wildcard pattern, made into a regular
    // expression (whose engine the window has no other use for).
    const QFileInfoList copies = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo& copy : copies) {
        if (!copy.fileName().startsWith(start) || !copy.fileName().endsWith(u".qlx"_s))
            continue;
        // What follows the prefix: the process and the window, "<pid>-<serial>.qlx".
        const QStringList owner = copy.completeBaseName().mid(start.size()).split(u'-');
        bool isNumber = false;
        const qint64 pid = owner.value(0).toLongLong(&isNumber);
        if (owner.size() != 2 || !isNumber)
            continue; // another file's copy whose name starts the same way
        if (isRunning(pid))
            continue;
        if (fileExists && copy.lastModified() <= file.lastModified()) {
            QFile::remove(copy.absoluteFilePath());
            continue;
        }
        offered << copy;
    }
    QStringList paths;
    for (const QFileInfo& copy : offered) // newest first, as listed
        paths << copy.absoluteFilePath();
    return paths;
}

} // namespace lw
