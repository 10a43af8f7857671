// Arbitrary bytes as the /json/version answer of whatever listens on the browser's port: the
// check either refuses it or gives an endpoint on 127.0.0.1 at that port, never anything else.
#include "browser/CdpProtocol.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    constexpr int Port = 9222;
    for (const QString& expected : {QString(), u"/devtools/browser/0a1b2c3d"_s}) {
        const lw::BrowserResult<QUrl> endpoint = lw::Cdp::verifyVersion(answer, Port, expected);
        if (!endpoint.ok()) {
            if (endpoint.error.isEmpty() || endpoint.kind == lw::BrowserError::None)
                abort();
            continue;
        }
        const QUrl url = endpoint.value;
        if (url.scheme() != u"ws"_s || url.host() != u"127.0.0.1"_s || url.port() != Port ||
            !url.path().startsWith(u"/devtools/browser/"_s) || !url.userInfo().isEmpty() || url.hasQuery() ||
            url.hasFragment())
            abort();
        if (!expected.isEmpty() && url.path() != expected)
            abort();
    }
    return 0;
}
