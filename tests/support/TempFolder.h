#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace lw::test {

// A temporary folder for one test, removed with the object.
class TempFolder {
public:
    TempFolder();

    QString path() const { return m_dir.path(); }
    // The absolute path of `name` inside the folder.
    QString file(const QString& name) const;
    // Writes `bytes` to `name` (folders created as needed) and returns its path; QFAILs are the
    // caller's business, this aborts the test run on an unwritable temporary folder.
    QString write(const QString& name, const QByteArray& bytes) const;
    // The bytes of `name`, or an empty array when it cannot be read.
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// The bytes of a file under tests/fixtures/.
QByteArray fixture(const QString& relativePath);
QString fixturePath(const QString& relativePath);

// Copies the built program `name` ("lotwright", "lotwright-html": ".exe" is added on Windows) from
// the build folder into `folder` and returns the copy's path, or the empty text on failure. On
// Windows the DLLs and Qt plugins it loads are copied with it, so that it starts from there.
QString copyProgram(const QString& name, const QString& folder);

} // namespace lw::test
