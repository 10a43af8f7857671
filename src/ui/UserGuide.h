#pragma once

#include <QString>
#include <QStringList>

namespace lw {

// The seller's guide, "guide.html" (Japanese, one self-contained HTML file). It stands beside the
// program in a portable folder (the Windows zip and installer, and the build tree, whose build
// copies it there), and in the package's documentation folder when installed
// ("../share/doc/lotwright/" from the programs' folder, /usr/share/doc/lotwright/ for /usr/bin).

// The places looked at for the guide of the program in `programFolder`, in order: beside the
// program first (as the browser plugin is found), then the installed place. Pure.
QStringList userGuideCandidates(const QString& programFolder);

// The first of those places that holds a file, as a clean absolute path; the empty text when none
// does (the documentation folder can be left out of an installation).
QString userGuidePath(const QString& programFolder);

} // namespace lw

class QWidget;

namespace lw {

// ヘルプ → 使い方: opens the guide of the program in `programFolder` in the desktop's viewer for
// HTML files (QDesktopServices, a local file address). When there is no guide, or nothing opens
// it, says so in a warning owned by `parent`, naming the file or the places looked at, and
// returns false.
bool openUserGuide(const QString& programFolder, QWidget* parent);

} // namespace lw
