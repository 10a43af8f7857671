/*
 * Carries out a list of element writes strictly one after another: applyWrites() puts the list
 * into a shared chain, next() looks up and writes one element, and finish() notes the outcome and
 * calls next() again. Each pending callback holds the chain, so it outlives applyWrites(); the
 * driver is held by plain pointer and must outlive the chain.
 */
#include "browser/BrowserDriver.h"

#include <memory>

namespace lw {

void BrowserDriver::setValue(const BrowserElement& element, int number, BrowserCallback<Done> done) {
    setValue(element, QString::number(number), std::move(done));
}

namespace {

// One write after another, each with its own lookup; the state lives until the last callback.
struct WriteChain : std::enable_shared_from_this<WriteChain> {
    BrowserDriver* driver = nullptr;
    BrowserDocument document;
    QList<ElementWrite> writes;
    QList<bool> outcomes;
    BrowserCallback<QList<bool>> done;

    void next() {
        // The outcomes collected so far double as the cursor: with two of three writes recorded,
        // index 2 is next, and at 3 the chain answers. An empty list answers at once.
        const qsizetype index = outcomes.size();
        if (index == writes.size()) {
            done(BrowserResult<QList<bool>>::success(outcomes));
            return;
        }
        const ElementWrite write = writes.at(index);
        auto self = shared_from_this();
        driver->elementsByName(
            document, write.name, [self, write](BrowserResult<QList<BrowserElement>> found) {
                // A failed lookup, or position 2 among two elements, records false and the chain
                // goes on.
                if (!found.ok() || write.position < 0 || write.position >= found.value.size()) {
                    self->finish(false);
                    return;
                }
                const BrowserElement element = found.value.at(write.position);
                auto made = [self](BrowserStatus status) {
                    self->finish(status.ok());
                };
                if (write.property == ElementWrite::Property::Value)
                    self->driver->setValue(element, write.text, made);
                else
                    self->driver->setChecked(element, write.checked, made);
            });
    }

    void finish(bool made) {
        outcomes.append(made);
        next();
    }
};

} // namespace

void BrowserDriver::applyWrites(const BrowserDocument& document, const QList<ElementWrite>& writes,
                                BrowserCallback<QList<bool>> done) {
    auto chain = std::make_shared<WriteChain>();
    chain->driver = this;
    chain->document = document;
    chain->writes = writes;
    chain->done = std::move(done);
    chain->next();
}

} // namespace lw
