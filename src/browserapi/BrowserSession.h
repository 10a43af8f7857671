#pragma once

#include "browserapi/BrowserCommand.h"

namespace lw {

struct Listing;

// The browser commands of one run of the window program. run() returns at once; the commands
// run one at a time in the order given, and a failure the seller has to know about reaches the
// `failed` handler given to BrowserPlugin::create().
class BrowserSession {
public:
    virtual ~BrowserSession() = default;
    // Runs `command` on `listing` (a copy is kept for as long as the command waits its turn).
    virtual void run(BrowserCommand command, const Listing& listing) = 0;
};

} // namespace lw
