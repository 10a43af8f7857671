#pragma once

#include "platform/FileTypeAssociation.h"

#include <QString>

namespace lw {

// The ".qlx" file type in the Windows registry, in the current user's classes
// (HKEY_CURRENT_USER\Software\Classes, which HKEY_CLASSES_ROOT shows merged with the machine's):
//   .qlx                          (default) = qlxfile
//   qlxfile                       (default) = Lotwright 出品データ (the type's name in the Explorer)
//   qlxfile\shell\open\command    (default) = "<program folder>\<name>.exe" "%1"
//   qlxfile\DefaultIcon           (default) = <program folder>\<name>.exe
// The file's path is quoted, so that a name with two blanks in a row reaches the program whole.
// Removing deletes ".qlx" and "qlxfile", each with its subkeys. The shell is told with
// SHChangeNotify(SHCNE_ASSOCCHANGED) in every case. Windows only.
class FileTypeAssociationWindows final : public FileTypeAssociation {
public:
    explicit FileTypeAssociationWindows(QString executablePath);

    WriteResult apply(FileTypeAction action) override;
    // ".qlx" names a type of the user's classes (HKEY_CURRENT_USER\Software\Classes).
    bool opensListings() const override;

    // The default values of the two qlxfile keys for `executablePath`. Pure.
    static QString openCommand(const QString& executablePath);
    static QString iconSource(const QString& executablePath);
    static QString typeName();

private:
    QString m_executablePath;
};

} // namespace lw
