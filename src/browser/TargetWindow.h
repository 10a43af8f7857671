#pragma once

#include "browser/BrowserTypes.h"

#include <QList>
#include <QString>

#include <optional>

namespace lw {

// Whether a window shown by `windowProgram` belongs to the browser program `browserProgram`.
// The paths are compared in upper case after resolving links; a launcher and the executable it
// runs count as one program when they share their folder or their file name (/usr/bin/chromium
// runs /usr/lib/chromium/chromium; /opt/google/chrome/google-chrome runs chrome beside it).
// Either path empty: false.
bool isSameProgram(const QString& windowProgram, const QString& browserProgram);

// The window Paste fills: the first of `windows` (in their listed order) shown by the browser
// program. nullopt when none is.
std::optional<BrowserWindow> findTargetWindow(const QList<BrowserWindow>& windows,
                                              const QString& browserProgram);

} // namespace lw
