#pragma once

class QWindow;

namespace lw {

// Put `window` above all other windows, or back into the normal stacking order. Only the place in
// the stacking order changes: position, size and focus stay. A null window (one whose native window
// does not exist yet) is left alone, and nothing is reported.
void SetTopMost(QWindow* window);
void ClearTopMost(QWindow* window);

} // namespace lw
