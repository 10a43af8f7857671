#pragma once

#include "storage/WriteResult.h"

#include <QString>

#include <memory>

namespace lw {

// What closing the options dialog does to the listing-file type, from the state of its box.
enum class FileTypeAction {
    Register,   // ticked: ".qlx" files open with this program and show its icon
    Remove,     // unticked: ".qlx" is no longer tied to this program
    LeaveAlone, // greyed: nothing is touched
};

// 1 (ticked) registers, 0 (unticked) removes, anything else (2, greyed) leaves the type alone.
FileTypeAction fileTypeActionForCheckState(int checkState);

// The registration of the ".qlx" listing-file type with the desktop. It keeps no state of its own:
// every apply() brings the desktop in line with the action, so registering again over an existing
// registration repairs it for a moved program.
class FileTypeAssociation {
public:
    virtual ~FileTypeAssociation() = default;

    // Applies `action`, then tells the desktop that file associations changed - in every case,
    // LeaveAlone included. Every step runs even when an earlier one failed; the first failure is
    // returned, but the program reports none of them to the user. Never throws.
    virtual WriteResult apply(FileTypeAction action) = 0;

    // Whether opening a listing file starts a program of the desktop's choosing as things stand:
    // a registration of this user's (by this program or an installer), or on Linux an installed
    // package's declaration that this user has not removed. Reads only; never fails (false when
    // it cannot tell).
    virtual bool opensListings() const = 0;

    // The registration for this platform: opening a listing file runs `executablePath` with the
    // file's full path; `iconSource` (a file or a Qt resource path; may be missing) is the icon the
    // desktop shows for the program and its files.
    static std::unique_ptr<FileTypeAssociation> forProgram(const QString& executablePath,
                                                           const QString& iconSource);
};

} // namespace lw
