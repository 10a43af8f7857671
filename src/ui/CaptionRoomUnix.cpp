/*
 * Gives 0 for every caption, unmeasured, so it asks for no extra width.
 */
#include "ui/CaptionRoom.h"

namespace lw {

int captionRoom(const QString&) {
    return 0;
}

} // namespace lw
