#pragma once

#include <QColor>

// Contrast of colour pairs as the web accessibility guidelines measure it: relative
// luminance of sRGB, ratio (L1 + 0.05) / (L2 + 0.05) from 1 to 21. Text needs 4.5:1
// against its background, icons and large marks 3:1.
namespace contrast {

inline constexpr double kText = 4.5;
inline constexpr double kIcon = 3.0;

double luminance(const QColor& c);
// A translucent foreground is first blended over the background.
double ratio(const QColor& foreground, const QColor& background);
// White or near-black, whichever reads better on `background`.
QColor readableOn(const QColor& background);
// `color` darkened (on a light background) or lightened (on a dark one) just enough to
// reach `minimum` against `background`; unchanged when it already does.
QColor adjustedFor(const QColor& color, const QColor& background, double minimum = kText);

}  // namespace contrast
