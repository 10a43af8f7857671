/*
 * Takes Qt's permission answer as it stands, with no probe file.
 */
#include "storage/FolderAccess.h"

#include <QFileInfo>

namespace lw {

bool canCreateFilesIn(const QString& folder) {
    return QFileInfo(folder).isWritable();
}

} // namespace lw
