/*
 * Switches a window's stay-on-top hint on or off through Qt, leaving its other flags alone.
 */
#include "platform/TopMost.h"

#include <QWindow>

namespace lw {

void SetTopMost(QWindow* window) {
    if (window)
        window->setFlag(Qt::WindowStaysOnTopHint, true);
}

void ClearTopMost(QWindow* window) {
    if (window)
        window->setFlag(Qt::WindowStaysOnTopHint, false);
}

} // namespace lw
