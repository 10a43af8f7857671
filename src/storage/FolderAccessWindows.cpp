#include "storage/FolderAccess.h"

#include <QFile>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace lw {

bool canCreateFilesIn(const QString& folder) {
    // Qt answers "writable" for every folder on Windows (it does not read the folder's security):
    // a file is made and removed to know.
    QFile probe(folder + u"/.lotwright-probe-"_s +
                QString::number(QRandomGenerator::global()->generate(), 36));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

} // namespace lw
