#pragma once

#include "platform/FileTypeAssociation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lw {

// The ".qlx" file type on a freedesktop.org desktop, entirely inside the user's own folders:
//   <data>/mime/packages/lotwright-listing.xml   *.qlx -> application/x-lotwright-listing
//   <data>/applications/lotwright-listing.desktop  runs the program with the opened file's path
//   <data>/icons/hicolor/scalable/{apps,mimetypes}/  the program's icon, for it and its files
//   <config>/mimeapps.list                        the program as the type's default application
// then update-mime-database and update-desktop-database on the two data folders stand in for the
// shell's change notification. Removing deletes all of it (the *.qlx mapping, the desktop entry
// and its line in <data>/applications/mimeinfo.cache, the icons, the default); where a desktop
// entry of the system's data folders (an installed package) declares the type, the user's
// mimeapps.list lists it under [Removed Associations], so that nothing opens listings any more;
// registering again takes those lines back. Every file is replaced atomically; missing tools are
// not an error. System folders are never touched.
class FileTypeAssociationXdg final : public FileTypeAssociation {
public:
    struct Folders {
        QString dataHome;   // XDG_DATA_HOME, else ~/.local/share
        QString configHome; // XDG_CONFIG_HOME, else ~/.config
        QStringList dataDirs = {QStringLiteral("/usr/local/share"),
                                QStringLiteral("/usr/share")}; // XDG_DATA_DIRS

        // Relative values of the variables are ignored, as the base-directory rules require.
        static Folders fromEnvironment();
    };

    // "application/x-lotwright-listing" and "lotwright-listing.desktop".
    static QString mimeType();
    static QString desktopId();

    // `iconSource` is an SVG file or Qt resource; when it cannot be read no icon is installed.
    FileTypeAssociationXdg(QString executablePath, QString iconSource, Folders folders);

    WriteResult apply(FileTypeAction action) override;
    bool opensListings() const override;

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

    // `mimeAppsList` with `ids` added to (`add`) or taken from the list of `type` in `section`
    // ("[Removed Associations]"): a list left empty loses its line, a missing section is added
    // only to add. Every other line keeps its bytes. Pure.
    static QByteArray withAssociations(const QByteArray& mimeAppsList, const QByteArray& section,
                                       const QString& type, const QStringList& ids, bool add);

    // A mimeinfo.cache (or any list of "type=id;id;" lines) without `id` in the line of `type`; the
    // line goes when it names nothing else. Pure.
    static QByteArray withoutCacheEntry(const QByteArray& cache, const QString& type, const QString& id);

    // The desktop ids of the entries in the system's data folders whose MimeType names `type`
    // (a file under a subfolder has the folders in its id, joined by "-"), each once.
    QStringList systemDeclarations(const QString& type) const;

    // The bytes of the MIME package and of the desktop entry for `program`. Pure.
    static QByteArray mimePackage();
    static QByteArray desktopEntry(const QString& program);

private:
    WriteResult registerType() const;
    WriteResult removeType() const;
    // The default and, where the system declares the type, its [Removed Associations] line.
    WriteResult editMimeAppsList(bool registering) const;
    void notifyDesktop() const;

    QString m_executablePath;
    QString m_iconSource;
    Folders m_folders;
};

} // namespace lw
