#include "ui/CaptionRoom.h"

#include <algorithm>
#include <cmath>

#include <windows.h>

namespace lw {

int captionRoom(const QString& caption) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return 0;
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return 0;
    HFONT font = ::CreateFontIndirectW(&metrics.lfCaptionFont);
    HGDIOBJ old = ::SelectObject(screen, font);
    SIZE text = {};
    ::GetTextExtentPoint32W(screen, reinterpret_cast<const wchar_t*>(caption.utf16()), int(caption.size()),
                            &text);
    const double scale = ::GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    ::SelectObject(screen, old);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, screen);
    // The window icon with its margin, the close box (46 pixels at 96 dpi since Windows 10, wider
    // than SM_CXSIZE), the frame on both sides and the caption's own margins.
    const double closeBox = std::max(46.0 * scale, double(::GetSystemMetrics(SM_CXSIZE)));
    const double needed = text.cx + ::GetSystemMetrics(SM_CXSMICON) + 8 * scale + closeBox +
                          4 * ::GetSystemMetrics(SM_CXFIXEDFRAME) + 16 * scale;
    return int(std::ceil(needed / (scale > 0 ? scale : 1.0)));
}

} // namespace lw
