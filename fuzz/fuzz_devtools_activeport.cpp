// Arbitrary bytes as the DevToolsActivePort file of the browser profile: either refused, or a port
// in 1-65535 and the path of a browser endpoint.
#include "browser/CdpProtocol.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray contents(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<lw::Cdp::ActivePort> active = lw::Cdp::parseActivePort(contents);
    if (active && (active->port < 1 || active->port > 65535 ||
                   !active->browserPath.startsWith(u"/devtools/browser/"_s)))
        abort();
    return 0;
}
