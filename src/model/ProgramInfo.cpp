/*
 * Builds the program's identity texts; programCaption() joins the other two, so version 1.2.3
 * gives "LotwrightVer1.2.3".
 */
#include "model/ProgramInfo.h"

#include "LotwrightConfig.h"

using namespace Qt::StringLiterals;

namespace lw {

QString programTitle() {
    return u"Lotwright"_s;
}

QString versionText() {
    return QString::number(LOTWRIGHT_VERSION_MAJOR) + u'.' + QString::number(LOTWRIGHT_VERSION_MINOR) + u'.' +
           QString::number(LOTWRIGHT_VERSION_PATCH);
}

QString programCaption() {
    return programTitle() + u"Ver"_s + versionText();
}

} // namespace lw
