#pragma once

// Ticket lines drawn on 80 mm PDF pages, one page per document, so that the screen can
// show, and an office printer print, what the thermal printer would print.

#include <vector>

#include <QByteArray>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "documents/escpos_lines.h"

class FacturaDocumento;

namespace print_preview {

inline constexpr double kPageWidthPt = 226.7716535433071;  // 80 mm
inline constexpr double kMarginPt = 7.086614173228347;     // 2.5 mm

// The lines without their trailing blank lines.
EscPosLines trimTrailingEmptyPreviewLines(const EscPosLines& lines);
// 14, plus 14 / 9.5 / 11 per line (sized, compact, normal), plus 12; at least 72.
double estimateEscPosPreviewPdfHeightPoints(const EscPosLines& lines);

// One text drawn on the page, in points from the page's top left.
struct DrawnItem {
    QFont font;
    QString text;
    QRectF box;
    bool centred = false;
    bool right = false;
};
struct PreviewPage {
    QSizeF size;  // points; the height grows past the estimate only when the lines need it
    std::vector<DrawnItem> items;
};

PreviewPage layoutEscPosPage(const EscPosLines& lines);

QByteArray buildEscPosMultiDocumentPdf(const std::vector<EscPosLines>& documents);
QByteArray buildEscPosLinesPdf(const EscPosLines& lines);

// The sale ticket, and the kitchen ticket as a second page when the automatic kitchen
// ticket is on and the sale has kitchen lines.
QByteArray buildPrintPreviewPdf(const FacturaDocumento& doc);
QByteArray buildKitchenTicketPdf(const FacturaDocumento& doc);

}  // namespace print_preview
