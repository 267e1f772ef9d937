/*
 * Measures how well two colours contrast and picks or shifts a foreground until it can be read.
 * ratio() is the base of the rest: it flattens translucency, then compares luminances.
 */
#include "utils/contrast.h"

#include <algorithm>
#include <cmath>

namespace contrast {

namespace {
double channel(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

// Each channel is fg × a + bg × (1 − a): black at half alpha over white gives 0.5. The result is
// opaque.
QColor blended(const QColor& fg, const QColor& bg) {
    const double a = fg.alphaF();
    if (a >= 1.0) return fg;
    return QColor::fromRgbF(float(fg.redF() * a + bg.redF() * (1 - a)), float(fg.greenF() * a + bg.greenF() * (1 - a)),
                            float(fg.blueF() * a + bg.blueF() * (1 - a)));
}
}  // namespace

double luminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double ratio(const QColor& foreground, const QColor& background) {
    const double a = luminance(blended(foreground, background));
    const double b = luminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor& background) {
    const QColor dark(0x1C, 0x1B, 0x1F);
    return ratio(Qt::white, background) >= ratio(dark, background) ? QColor(Qt::white) : dark;
}

QColor adjustedFor(const QColor& color, const QColor& background, double minimum) {
    if (ratio(color, background) >= minimum) return color;
    // Around 0.18 black and white contrast about equally: 0.23 / 0.05 = 4.6 against 1.05 / 0.23 ≈
    // 4.57.
    const bool darken = luminance(background) > 0.18;
    QColor c = color.toHsl();
    // Steps of 3 cross the whole 0–255 range in 85, so the limit of 100 does not cut the search
    // short.
    for (int step = 0; step < 100 && ratio(c, background) < minimum; ++step) {
        const int l = c.lightness() + (darken ? -3 : 3);
        c.setHsl(c.hslHue(), c.hslSaturation(), std::clamp(l, 0, 255), c.alpha());
        if (l <= 0 || l >= 255) break;
    }
    return c.toRgb();
}

}  // namespace contrast
