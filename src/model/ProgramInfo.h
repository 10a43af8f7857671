#pragma once

#include <QString>

namespace lw {

// The program's identity, from the build: the title every message box carries, the version
// "major.minor.patch", and the window caption (title, "Ver", version — no blanks).
QString programTitle();
QString versionText();
QString programCaption();

} // namespace lw
