/*
 * Supplies the fixed Japanese reasons that failed file reads report.
 */
#include "storage/ReadFile.h"

using namespace Qt::StringLiterals;

namespace lw {

QString tooLargeText() {
    return u"大きすぎます"_s;
}

QString outOfMemoryText() {
    return u"メモリが足りません"_s;
}

} // namespace lw
