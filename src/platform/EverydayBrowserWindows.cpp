#include "platform/EverydayBrowser.h"

namespace lw {

bool everydayBrowserRuns(const QStringList&) {
    return false;
}

} // namespace lw
