#pragma once

#include <QString>

namespace lw {

// Whether files can be made in `folder`: on Windows a file is made and removed to know (Qt answers
// "writable" for every folder there, without reading the folder's security). Never fails.
bool canCreateFilesIn(const QString& folder);

} // namespace lw
