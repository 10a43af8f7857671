#include "document/RecoveryCopy.h"

#include "storage/ListingFile.h"
#include "storage/ProfileFile.h"
#include "storage/ReadFile.h"
#include "storage/ReplaceFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

constexpr QLatin1StringView CopySuffix(".recovery");
constexpr QLatin1StringView LockSuffix(".lock");
constexpr QLatin1StringView SetAsideSuffix(".unreadable");
// The section after the listing that makes a copy a copy: it comes last, after a CR LF.
constexpr char TrailerStart[] = "\r\n[lotwrightrecovery]\r\n";
constexpr int RandomLetters = 10;

// The part of a copy's name that stands for its listing file: a hash of the file's full path
// ("0" for a listing without a file), short enough for any folder.
QString filePart(const QString& listingPath) {
    if (listingPath.isEmpty())
        return u"0"_s;
    const QByteArray key = QFileInfo(listingPath).absoluteFilePath().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

QString randomPart() {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    for (int i = 0; i < RandomLetters; ++i)
        part += QLatin1Char(Letters[QRandomGenerator::global()->bounded(36)]);
    return part;
}

QString lockPathOf(const QString& copyPath) {
    return (copyPath.endsWith(CopySuffix) ? copyPath.chopped(CopySuffix.size()) : copyPath) + LockSuffix;
}

// A copy an earlier version of Lotwright left: the listing file's format alone, named after its
// file ("<name>-<key>-<process>-<window>.qlx"), with no path inside. Offered as a listing without a
// file, so that the seller can save it where it belongs.
bool isEarlierCopyName(const QString& name) {
    static const QRegularExpression shape(u"^.+-([0-9a-f]{8}|0)-[0-9]+-[0-9]+\\.qlx$"_s);
    return shape.match(name).hasMatch();
}

QByteArray listingImage(const Listing& listing) {
    QList<ProfileFile::Entry> entries;
    entries.reserve(listingEntries().size());
    for (const ListingEntry& e : listingEntries())
        entries.append({e.key, e.storedForm(listing)});
    QString error;
    return ProfileFile::editedImage({}, ProfileFile::BasicSection, entries, error).value_or(QByteArray());
}

// The value of `key` in the trailer's lines.
QByteArray trailerValue(const QList<QByteArray>& lines, QByteArrayView key) {
    for (const QByteArray& line : lines) {
        if (line.size() > key.size() && line.startsWith(key) && line[key.size()] == '=')
            return line.sliced(key.size() + 1);
    }
    return {};
}

// Sets the copy at `path` aside: renamed so that no look offers or loads it again, kept for the
// seller. The new name, or the old one when it cannot be renamed.
QString setAside(const QString& path) {
    QString target = path + SetAsideSuffix;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + u'.' + QString::number(n) + SetAsideSuffix;
    return QFile::rename(path, target) ? target : path;
}

} // namespace

QString RecoveryCopy::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Lotwright/recovery"_s;
}

RecoveryCopy::RecoveryCopy(QString folder)
    : m_folder(std::move(folder)) {}

QByteArray RecoveryCopy::copyBytes(const Listing& listing, const QString& listingPath,
                                   const QDateTime& written) {
    const QByteArray image = listingImage(listing);
    QByteArray bytes = image;
    bytes += TrailerStart;
    const QString absolute = listingPath.isEmpty() ? QString() : QFileInfo(listingPath).absoluteFilePath();
    bytes += "Path=" + QUrl::toPercentEncoding(absolute) + "\r\n";
    bytes += "Written=" + written.toUTC().toString(Qt::ISODateWithMs).toLatin1() + "\r\n";
    bytes += "Length=" + QByteArray::number(image.size()) + "\r\n";
    bytes += "SHA256=" + QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex() + "\r\n";
    return bytes;
}

std::optional<RecoveryCandidate> RecoveryCopy::parseCopy(const QByteArray& bytes, QString& reason) {
    if (bytes.isEmpty()) {
        reason = u"空のファイルです"_s;
        return std::nullopt;
    }
    const qsizetype start = bytes.lastIndexOf(TrailerStart);
    if (start < 0) {
        reason = u"復元用のコピーの形になっていません"_s;
        return std::nullopt;
    }
    const QByteArray image = bytes.first(start);
    const QList<QByteArray> lines = bytes.sliced(start + qsizetype(sizeof TrailerStart - 1)).split('\n');
    QList<QByteArray> trimmed;
    for (const QByteArray& line : lines)
        trimmed << line.trimmed();
    bool isNumber = false;
    const qsizetype length = trailerValue(trimmed, "Length").toLongLong(&isNumber);
    if (!isNumber || length != image.size() ||
        trailerValue(trimmed, "SHA256") !=
            QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex()) {
        reason = u"途中までしか書かれていないか、壊れています"_s;
        return std::nullopt;
    }
    if (!image.startsWith("[basicsetting]")) {
        reason = u"出品データがありません"_s;
        return std::nullopt;
    }
    RecoveryCandidate candidate;
    candidate.filePath = QUrl::fromPercentEncoding(trailerValue(trimmed, "Path"));
    candidate.written =
        QDateTime::fromString(QString::fromLatin1(trailerValue(trimmed, "Written")), Qt::ISODateWithMs);
    candidate.listing = parseListing(image);
    return candidate;
}

WriteResult RecoveryCopy::write(const Listing& listing, const QString& listingPath) {
    if (!QDir().mkpath(m_folder))
        return WriteResult::failure(u"フォルダー「%1」を作れません"_s.arg(m_folder));
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString part = filePart(listingPath);
    QString path = m_path;
    OwnerLock lock;
    if (m_path.isEmpty() || part != m_filePart) {
        // A name of its own, and its lock taken before the copy is there.
        for (int attempt = 0; attempt < 10 && !lock.held(); ++attempt) {
            path = m_folder + u'/' + part + u'-' + randomPart() + CopySuffix;
            if (!QFileInfo::exists(path))
                lock = OwnerLock::take(lockPathOf(path));
        }
        if (!lock.held())
            return WriteResult::failure(u"フォルダー「%1」にファイルを作れません"_s.arg(m_folder));
    }
    const WriteResult written = replaceFile(
        path, copyBytes(listing, listingPath, QDateTime::currentDateTimeUtc()), Durability::SyncedToDisk);
    if (!written) {
        if (lock.held())
            lock.removeAndRelease();
        return written;
    }
    if (lock.held()) {
        remove(); // the copy for the file before
        m_lock = std::move(lock);
        m_path = path;
        m_filePart = part;
    }
    return written;
}

void RecoveryCopy::remove() {
    if (m_path.isEmpty())
        return;
    QFile::remove(m_path);
    m_lock.removeAndRelease();
    m_path.clear();
    m_filePart.clear();
}

void RecoveryCopy::adopt(RecoveryCandidate&& candidate) {
    remove();
    m_path = candidate.copyPath;
    m_filePart = filePart(candidate.filePath);
    m_lock = std::move(candidate.lock);
}

RecoveryScan RecoveryCopy::leftBehind(const QString& folder, const std::optional<QString>& listingPath) {
    RecoveryScan scan;
    const QDir dir(folder);
    const QString start = listingPath ? filePart(*listingPath) + u'-' : QString();
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (!name.startsWith(start))
            continue;
        const QString path = dir.filePath(name);
        if (name.endsWith(LockSuffix)) {
            // A lock file whose copy is gone (a window killed between the two): nobody's.
            const QString copy = path.chopped(LockSuffix.size()) + CopySuffix;
            if (!QFileInfo::exists(copy)) {
                OwnerLock lock = OwnerLock::take(path);
                if (lock.held() && !QFileInfo::exists(copy))
                    lock.removeAndRelease();
            }
            continue;
        }
        const bool earlier = isEarlierCopyName(name);
        if (!name.endsWith(CopySuffix) && !earlier)
            continue;
        OwnerLock lock = OwnerLock::take(lockPathOf(path));
        if (!lock.held())
            continue; // its window runs (or another window is offering it now)
        if (!QFileInfo::exists(path)) {
            lock.removeAndRelease(); // removed meanwhile
            continue;
        }
        const FileContent content = readFile(path);
        QString reason = content.error;
        std::optional<RecoveryCandidate> candidate;
        if (content.status == FileContent::Read && earlier) {
            if (content.bytes.startsWith("[basicsetting]")) {
                candidate.emplace();
                candidate->written = QFileInfo(path).lastModified();
                candidate->listing = parseListing(content.bytes);
            } else {
                reason = u"出品データがありません"_s;
            }
        } else if (content.status == FileContent::Read) {
            candidate = parseCopy(content.bytes, reason);
        } else if (reason.isEmpty())
            reason = u"読み込めません"_s;
        if (candidate && candidate->listing == Listing{}) {
            candidate.reset(); // what a copy of nothing would restore: a listing that blanks its file
            reason = u"出品データが空です"_s;
        }
        if (!candidate) {
            scan.setAside << setAside(path) + u": "_s + reason;
            lock.removeAndRelease();
            continue;
        }
        if (listingPath && !QFileInfo(*listingPath).absoluteFilePath().isEmpty() &&
            candidate->filePath != QFileInfo(*listingPath).absoluteFilePath())
            continue; // another file's whose hash starts the same way
        if (!candidate->filePath.isEmpty()) {
            const ListingRead file = readListing(candidate->filePath);
            if (file.error.isEmpty() && QFileInfo::exists(candidate->filePath) &&
                file.listing == candidate->listing) {
                QFile::remove(path); // the file holds these changes now
                lock.removeAndRelease();
                continue;
            }
        }
        candidate->copyPath = path;
        candidate->lock = std::move(lock);
        scan.offered.push_back(std::move(*candidate));
    }
    std::sort(scan.offered.begin(), scan.offered.end(),
              [](const RecoveryCandidate& a, const RecoveryCandidate& b) { return a.written > b.written; });
    return scan;
}

void RecoveryCopy::discard(RecoveryCandidate& candidate) {
    QFile::remove(candidate.copyPath);
    candidate.lock.removeAndRelease();
}

} // namespace lw
