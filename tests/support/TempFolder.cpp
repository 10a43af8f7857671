/*
 * Gives tests a scratch folder, and finds fixtures and built programs through environment
 * variables. A failed setup step ends the run through qFatal(), while read() and copyProgram()
 * report failure by an empty result that the caller has to check.
 */
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace lw::test {

TempFolder::TempFolder() {
    if (!m_dir.isValid())
        qFatal("cannot create a temporary folder");
}

QString TempFolder::file(const QString& name) const {
    return m_dir.filePath(name);
}

QString TempFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString path = file(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write a file in the temporary folder");
    return path;
}

QByteArray TempFolder::read(const QString& name) const {
    QFile f(file(name));
    // An empty file and an unreadable one give the same result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString copyProgram(const QString& name, const QString& folder) {
    const QString build = qEnvironmentVariable("LOTWRIGHT_BUILD_DIR");
#ifdef Q_OS_WIN
    const QString file = name + QStringLiteral(".exe");
    // The empty entry stands for the build folder itself; the others keep their subfolder names in
    // the copy.
    for (const QString& sub : {QString(), QStringLiteral("/platforms"), QStringLiteral("/styles"),
                               QStringLiteral("/translations")}) {
        QDir().mkpath(folder + sub);
        const QDir from(build + sub);
        for (const QString& entry :
             from.entryList({QStringLiteral("*.dll"), QStringLiteral("*.qm")}, QDir::Files)) {
            // QFile::copy() does not overwrite, so a file already there is kept. That lets a
            // second program be copied into the same folder.
            if (!QFileInfo::exists(folder + sub + QLatin1Char('/') + entry) &&
                !QFile::copy(from.filePath(entry), folder + sub + QLatin1Char('/') + entry))
                return {};
        }
    }
#else
    const QString file = name;
#endif
    const QString copy = folder + QLatin1Char('/') + file;
    // An existing copy is returned as it is, without comparing it with the build.
    if (!QFileInfo::exists(copy) && !QFile::copy(build + QLatin1Char('/') + file, copy))
        return {};
    return copy;
}

QString fixturePath(const QString& relativePath) {
    return QString::fromLocal8Bit(qgetenv("LOTWRIGHT_FIXTURES")) + QLatin1Char('/') + relativePath;
}

QByteArray fixture(const QString& relativePath) {
    QFile f(fixturePath(relativePath));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return f.readAll();
}

} // namespace lw::test
