#pragma once

#include "platform/FileTypeAssociation.h"

#include <QByteArray>
#include <QString>

namespace lw {

// The ".qlx" file type on a freedesktop.org desktop, entirely inside the user's own folders:
//   <data>/mime/packages/lotwright-listing.xml   *.qlx -> application/x-lotwright-listing
//   <data>/applications/lotwright-listing.desktop  runs the program with the opened file's path
//   <data>/icons/hicolor/scalable/{apps,mimetypes}/  the program's icon, for it and its files
//   <config>/mimeapps.list                        the program as the type's default application
// then update-mime-database and update-desktop-database on the two data folders stand in for the
// shell's change notification. Removing deletes the *.qlx mapping and the default; the desktop
// entry and icons stay, tied to nothing. Every file is replaced atomically; missing tools are
// not an error. System folders are never touched.
class FileTypeAssociationXdg final : public FileTypeAssociation {
public:
    struct Folders {
        QString dataHome;   // XDG_DATA_HOME, else ~/.local/share
        QString configHome; // XDG_CONFIG_HOME, else ~/.config

        // Relative values of the variables are ignored, as the base-directory rules require.
        static Folders fromEnvironment();
    };

    // "application/x-lotwright-listing" and "lotwright-listing.desktop".
    static QString mimeType();
    static QString desktopId();

    // `iconSource` is an SVG file or Qt resource; when it cannot be read no icon is installed.
    FileTypeAssociationXdg(QString executablePath, QString iconSource, Folders folders);

    WriteResult apply(FileTypeAction action) override;

    QString mimePackagePath() const;
    QString desktopEntryPath() const;
    QString mimeAppsListPath() const;

    // `program` as the first word of a desktop entry's Exec value: always in double quotes, with the
    // quoting escapes, "%%" for "%", and the string escapes of the value applied in that order, so
    // that blanks, quotes, backslashes, "$", line breaks and any Unicode survive. Pure.
    static QString execProgramWord(const QString& program);

    // `mimeAppsList` (the bytes of a mimeapps.list) with the [Default Applications] entry of
    // `type` set to `desktopEntry`, or removed when `desktopEntry` is empty. The section is added
    // when missing; every other line keeps its bytes. Pure.
    static QByteArray withDefaultApplication(const QByteArray& mimeAppsList, const QString& type,
                                             const QString& desktopEntry);

    // The bytes of the MIME package and of the desktop entry for `program`. Pure.
    static QByteArray mimePackage();
    static QByteArray desktopEntry(const QString& program);

private:
    WriteResult registerType() const;
    WriteResult removeType() const;
    void notifyDesktop() const;

    QString m_executablePath;
    QString m_iconSource;
    Folders m_folders;
};

} // namespace lw
