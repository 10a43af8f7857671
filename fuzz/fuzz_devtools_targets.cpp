// Arbitrary bytes as a message from the browser (an answer to Target.getTargets, or an event) and
// as a /json/list answer: the message reader and the target lists keep their promises whatever the
// browser sends.
#include "browser/CdpProtocol.h"

#include <QByteArray>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The bytes as a /json/list answer.
    if (const std::optional<QList<lw::Cdp::TargetInfo>> listed = lw::Cdp::parseTargetList(bytes)) {
        for (const lw::Cdp::TargetInfo& target : *listed) {
            if (target.targetId.isEmpty())
                abort();
        }
    }
    const std::optional<lw::Cdp::Message> message = lw::Cdp::parseMessage(bytes);
    if (!message)
        return 0;
    if (message->id < 0 || (message->id == 0 && message->method.isEmpty()))
        abort();
    if (!message->error.isEmpty() && message->errorKind == lw::BrowserError::None)
        abort();
    for (const lw::Cdp::TargetInfo& target : lw::Cdp::parseTargets(message->result)) {
        if (target.targetId.isEmpty())
            abort();
        (void)lw::Cdp::isSellerPage(target);
    }
    (void)lw::Cdp::parseTargetInfo(message->result);
    (void)lw::Cdp::parseWindowId(message->result);
    (void)lw::Cdp::parseWindowState(message->result);
    (void)lw::Cdp::runtimeResult(message->result);
    lw::FillRequest request;
    request.sizes = {{30, 42}, {42, 64}};
    const lw::BrowserResult<lw::WriteOutcomes> outcomes =
        lw::Cdp::parseWriteOutcomes(message->result, request);
    if (outcomes.ok() && outcomes.value.formFound &&
        (outcomes.value.profile < 0 || outcomes.value.profile > 1 ||
         outcomes.value.written.size() != request.sizes.at(outcomes.value.profile).second ||
         outcomes.value.rowsFound.size() != request.sizes.at(outcomes.value.profile).first))
        abort();
    if (outcomes.ok() && !outcomes.value.formFound && !outcomes.value.written.isEmpty())
        abort();
    return 0;
}
