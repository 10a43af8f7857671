/*
 * Measures contrast from the relative luminance of two colours and picks text colours by it. Both
 * pickers compare the background with black and white through ratio(), which takes its arguments
 * in either order.
 */
#include "ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace lw::Contrast {

namespace {

double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double ratio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextOn(const QColor& background) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ratio(black, background) >= ratio(white, background) ? black : white;
}

QColor warningOn(const QColor& background) {
    const bool dark = ratio(QColor(Qt::white), background) > ratio(QColor(Qt::black), background);
    // The warning red (hue 350) at its usual lightness, then further from the background step by
    // step until it reads.
    for (int step = 0; step <= 20; ++step) {
        // Both paths end at an extreme on step 20: 0.60 + 0.40 is white, 0.35 - 0.35 is black. The
        // clamp keeps rounding from pushing the lightness outside 0 to 1, which fromHslF()
        // requires.
        const double lightness = dark ? 0.60 + step * 0.02 : 0.35 - step * 0.0175;
        const QColor red = QColor::fromHslF(350.0 / 360.0, 1.0, std::clamp(lightness, 0.0, 1.0));
        if (ratio(red, background) >= ForText)
            return red;
    }
    return readableTextOn(background);
}

} // namespace lw::Contrast
