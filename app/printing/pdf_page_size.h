#pragma once

// QPdfWriter keeps page sizes in whole points, so a 38 x 25 mm label comes out as
// 108 x 71 pt. These helpers give such pages their exact size: the painter is shifted
// so that the content sits on the exact page, and the written MediaBox entries are
// rewritten in place (same byte length, so the cross-reference table stays valid).

#include <QByteArray>
#include <QSizeF>

class QPdfWriter;

// Points per millimetre.
inline constexpr double kPointsPerMm = 72.0 / 25.4;

// Vertical shift, in the writer's device pixels, that puts the top of the content on
// the top of a page whose exact height is `exactHeightPt` (Qt flips the y axis at the
// rounded height).
double pdfTopShiftPixels(const QPdfWriter& writer, double exactHeightPt);

// Replaces every "/MediaBox [0 0 W H]" whose W and H are Qt's rounded values of
// `exactPt` by the exact values. Returns the document unchanged when nothing matches.
QByteArray fixPdfMediaBoxes(QByteArray pdf, QSizeF exactPt);
