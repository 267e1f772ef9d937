/*
 * Paints a list of typed lines from top to bottom on a single narrow PDF page. Sizes are given in
 * points and multiplied by the pixels per point before they reach the painter. A running y
 * position carries the layout: each line draws itself at y and then moves y past its own height,
 * so the lines come out in list order. The options change fonts and trimming only, not the way y
 * advances.
 */
#include "screens/flujo_caja/ticket_caja_pdf.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

#include "printing/pdf_fonts.h"
#include "printing/pdf_page_size.h"

namespace ticket_caja {

namespace {

constexpr int kTicketDpi = 720;
// 720 pixels per inch over 72 points per inch gives 10 pixels a point, so a 6 pt gap is 60 pixels.
constexpr double kTicketPxPerPt = kTicketDpi / 72.0;
constexpr double kGapValorPt = 6.0;
constexpr double kFontPt = 10.0;

// The longest head of `text` that fits in `width` pixels: one line, cut at its end.
QString cortarALinea(const QString& text, const QFontMetricsF& fm, double width) {
    if (fm.horizontalAdvance(text) <= width) return text;
    // Drops one character at a time until the rest fits; a width too small for even one character
    // ends at n = 0 with an empty text.
    int n = static_cast<int>(text.size());
    while (n > 0 && fm.horizontalAdvance(text.left(n)) > width) --n;
    return text.left(n);
}

}  // namespace

double alturaEstimadaPt(int lineas) {
    // 5 lines give 450, raised to 520; 20 lines give 720; 60 lines give 1440, lowered to 1400.
    return std::clamp(18.0 * lineas + 360.0, 520.0, 1400.0);
}

QByteArray escribirPdf(const std::vector<Linea>& lineas, const Opciones& opciones) {
    pdf_fonts::ensureRegistered();
    const QSizeF page(kAnchoPt, alturaEstimadaPt(static_cast<int>(lineas.size())));
    ExactPagesPdf pdf(kTicketDpi);
    if (!pdf.beginPage(page)) return QByteArray();
    QPainter& painter = pdf.painter();
    QPaintDevice* device = pdf.device();
    painter.translate(0, pdf.topShift());
    painter.setPen(Qt::black);

    const double k = kTicketPxPerPt;
    const double left = kMargenPt * k;
    const double width = (kAnchoPt - 2 * kMargenPt) * k;
    const double valueWidth = kColumnaValorPt * k;
    // In points: 212.598 less two margins leaves 189.92, and less the value column and the gap
    // leaves 110.219 for the label.
    const double labelWidth = width - valueWidth - kGapValorPt * k;
    const QString primera = lineas.empty() ? QString() : lineas.front().texto;
    double y = kMargenPt * k;

    auto mono = [](bool bold) { return pdf_fonts::courier(kFontPt, bold); };
    for (const Linea& l : lineas) {
        if (opciones.textoSans || l.tipo == TipoLinea::text) {
            // In sans mode the line type is ignored and a divider or spacer becomes an empty text
            // line.
            const bool bold = opciones.textoSans ? l.texto == primera : l.negrita;
            const QFont font = opciones.textoSans ? pdf_fonts::helvetica(kFontPt, bold) : mono(bold);
            painter.setFont(font);
            // The box is far taller than any page so that only the width limits the wrapping while
            // the text is measured.
            const QRectF box(left, y + 1 * k, width, 100000);
            const QString texto = opciones.textoRecortado ? l.texto.trimmed() : l.texto;
            const QRectF used = painter.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texto);
            // An empty text has no height of its own; the font height keeps its line from
            // collapsing.
            const double h = std::max(used.height(), QFontMetricsF(font, device).height());
            painter.drawText(QRectF(left, y + 1 * k, width, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             texto);
            y += h + 2 * k;
        } else if (l.tipo == TipoLinea::kv) {
            const QFont labelFont = mono(false);
            const QFont valueFont = mono(opciones.valoresNegrita);
            const QFontMetricsF lfm(labelFont, device);
            const QFontMetricsF vfm(valueFont, device);
            const double h = std::max(lfm.height(), vfm.height());
            const double top = y + 1 * k;
            painter.setFont(labelFont);
            painter.drawText(QRectF(left, top, labelWidth, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             cortarALinea(l.etiqueta.trimmed(), lfm, labelWidth));
            painter.setFont(valueFont);
            painter.drawText(QRectF(left + width - valueWidth, top, valueWidth, h),
                             Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                             cortarALinea(l.valor.trimmed(), vfm, valueWidth));
            y += h + 2 * k;
        } else if (l.tipo == TipoLinea::divider) {
            // The 16 pt band plus 2 pt of spacing makes 18 pt, the same height a line counts for
            // in the page estimate. The rule is 0.7 pt thick, centred in the band.
            const double band = 16 * k;
            const double mid = y + 1 * k + band / 2;
            painter.fillRect(QRectF(left, mid - 0.35 * k, width, 0.7 * k), Qt::black);
            y += band + 2 * k;
        } else {
            y += 6 * k + 2 * k;
        }
    }
    return pdf.finish();
}

}  // namespace ticket_caja
