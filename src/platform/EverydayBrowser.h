#pragma once

#include <QString>
#include <QStringList>

namespace lw {

// Whether one of the known browsers (platform/KnownBrowsers.h) runs for this user other than
// Lotwright's own: a browser's main process whose command line names none of `ownProfileFolders`
// (Lotwright's profiles). Paste looks only in Lotwright's browser, so a form open in the seller's
// everyday browser is not found; the window says so when this is true. Never fails: what cannot
// be read counts as not running. On Windows always false (not looked for there yet).
bool everydayBrowserRuns(const QStringList& ownProfileFolders);

// Whether a process of `program` (its executable's path) started with `commandLine` (its words
// joined by blanks) is the main process of a known browser that names none of
// `ownProfileFolders`. Pure.
bool isEverydayBrowserProcess(const QString& program, const QString& commandLine,
                              const QStringList& ownProfileFolders);

} // namespace lw
