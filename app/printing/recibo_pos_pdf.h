#pragma once

// The sale's 75 mm receipt PDF: one page 75 mm wide with 3 mm margins whose height is
// estimated from the sale's content (a page taller than the estimate when the laid-out
// content needs it, so the totals and the CAI block are never cut off), in the PDF
// Helvetica family: the header, customer and staff, the detail rows, the totals with
// the payments, the amount in words, the savings and the CAI block.

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

class FacturaDocumento;

namespace recibo_pos {

inline constexpr double kPageWidthPt = 212.59842519685043;  // 75 mm
inline constexpr double kMarginPt = 8.503937007874017;      // 3 mm

// Lines a text takes at `charsPerLine` characters a line, each of its pieces (split at
// line breaks, trimmed, blanks skipped) at least one, the whole at most `maxLines`.
int estimateWrappedLines(const QString& text, int charsPerLine, int maxLines);

// The page height the sale's content is expected to need, in points.
double estimatePosPdfHeightPoints(const FacturaDocumento& doc);

// The page from the document and the logo's bytes (empty or unreadable: no logo).
QByteArray buildPdf(const FacturaDocumento& doc, const QByteArray& logo);

}  // namespace recibo_pos

// Fetches the company logo (never failing for it) and builds the page.
QCoro::Task<QByteArray> buildReciboPosPdf(FacturaDocumento doc);
