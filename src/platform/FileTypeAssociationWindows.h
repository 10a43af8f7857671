#pragma once

#include "platform/FileTypeAssociation.h"

#include <QString>

namespace lw {

// The ".qlx" file type in the Windows registry, in the current user's classes
// (HKEY_CURRENT_USER\Software\Classes, which HKEY_CLASSES_ROOT shows merged with the machine's):
//   .qlx                          (default) = qlxfile
//   qlxfile\shell\open\command    (default) = "<program folder>\<name>.exe" %1
//   qlxfile\DefaultIcon           (default) = <program folder>\<name>.exe
// Removing deletes ".qlx" (with any subkeys) only; the qlxfile keys stay, tied to no extension. The shell is
// told with SHChangeNotify(SHCNE_ASSOCCHANGED) in every case. Windows only.
class FileTypeAssociationWindows final : public FileTypeAssociation {
public:
    explicit FileTypeAssociationWindows(QString executablePath);

    WriteResult apply(FileTypeAction action) override;

    // The default values of the two qlxfile keys for `executablePath`. Pure.
    static QString openCommand(const QString& executablePath);
    static QString iconSource(const QString& executablePath);

private:
    QString m_executablePath;
};

} // namespace lw
