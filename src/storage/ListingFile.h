#pragma once

#include "model/Listing.h"
#include "storage/WriteResult.h"

#include <QString>

namespace lw {

// Reads all 144 entries of the listing file at `path`, one profile read each. An entry that is
// missing (or a missing, unreadable or foreign file, or an empty path) takes its default, so the
// result is always a whole listing; a stored value that does not convert takes its default too.
// Never fails and never reports.
Listing LoadListing(const QString& path);

// Writes all 144 entries to the listing file at `path` in their fixed order; entries the program
// does not know stay in the file. The file is replaced once, atomically: on failure it is left as
// it was and the reason is returned. An empty path writes nothing and succeeds.
WriteResult SaveListing(const Listing& listing, const QString& path);

} // namespace lw
