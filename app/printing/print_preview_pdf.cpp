/*
 * Turns ticket lines into positioned text and then paints it into a PDF, one page per document.
 * layoutEscPosPage() works wholly in points and decides fonts, wrapping and page height;
 * buildEscPosMultiDocumentPdf() lays out every document first, then scales the boxes to pixels and
 * draws them. Both stages depend on the same 1200 dpi constant, for measuring and for writing. The
 * other builders choose which tickets to pass on.
 */
#include "printing/print_preview_pdf.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include "documents/factura_documento.h"
#include "documents/sale_ticket_lines.h"
#include "printing/pdf_fonts.h"
#include "printing/pdf_page_size.h"

namespace print_preview {

namespace {

constexpr int kPreviewDpi = 1200;
constexpr double kPxPerPt = kPreviewDpi / 72.0;
// Added above and below each ticket line, so two neighbours stand 1.4 points apart.
constexpr double kLineGapPt = 0.7;
constexpr double kColumnGapPt = 6.0;

// Metrics come from an image at the writer's resolution, so layout and painting agree.
QPaintDevice* previewMetricsDevice() {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = int(std::lround(kPreviewDpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

// One wrapped line with its measured width, which the layout needs to centre or right-align it.
struct PreviewWrapped {
    QString text;
    double width = 0;  // points
};

// The text broken into the lines the page shows at `widthPt` (words first, then anywhere).
std::vector<PreviewWrapped> previewWrap(const QFont& font, const QString& text, double widthPt) {
    std::vector<PreviewWrapped> out;
    QTextLayout layout(text, font, previewMetricsDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, widthPt * kPxPerPt));
        // Trailing blanks are dropped, but a piece made of blanks alone keeps one, so it never
        // becomes empty here.
        QString piece = text.mid(line.textStart(), line.textLength());
        while (piece.endsWith(QLatin1Char(' ')) && piece.size() > 1) piece.chop(1);
        out.push_back({piece, line.naturalTextWidth() / kPxPerPt});
    }
    layout.endLayout();
    // The result holds at least one piece, which the layout relies on when it calls front().
    if (out.empty()) out.push_back({text, 0});
    return out;
}

double previewLineHeight(const QFont& font) { return QFontMetricsF(font, previewMetricsDevice()).height() / kPxPerPt; }

bool previewIsRule(const QString& text) {
    // Matches a whole line of "-" or "=", optionally followed by one or two NUL characters; an
    // empty text is no rule.
    static const QRegularExpression rule(QStringLiteral("^[-=]+\\x{0000}?\\x{0000}?$"));
    return rule.match(text).hasMatch();
}

double previewFontSize(const EscPosPreviewLine& l) {
    // A non-zero size wins over compact.
    if (l.size != 0) return 10.2;
    return l.compact ? 7.5 : 8.6;
}

}  // namespace

EscPosLines trimTrailingEmptyPreviewLines(const EscPosLines& lines) {
    auto end = lines.size();
    while (end > 0 && lines[end - 1].text.trimmed().isEmpty()) --end;
    return EscPosLines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(end));
}

// Ten normal lines give 14 + 110 + 12 = 136 points; a single one gives 37 and is raised to 72.
double estimateEscPosPreviewPdfHeightPoints(const EscPosLines& lines) {
    double h = 14;
    for (const EscPosPreviewLine& l : trimTrailingEmptyPreviewLines(lines)) h += l.size != 0 ? 14 : (l.compact ? 9.5 : 11);
    h += 12;
    return std::max(72.0, h);
}

// Walks down the page with y as the top of the next line. A line with columns places left and
// right text on the same row; any other line is wrapped over the full width, 226.77 - 14.17 =
// 212.6 points.
PreviewPage layoutEscPosPage(const EscPosLines& all) {
    const EscPosLines lines = trimTrailingEmptyPreviewLines(all);
    PreviewPage page;
    const double width = kPageWidthPt - 2 * kMarginPt;
    double y = kMarginPt;
    for (const EscPosPreviewLine& l : lines) {
        y += kLineGapPt;
        const double size = previewFontSize(l);
        if (l.hasColumns()) {
            const QFont font = pdf_fonts::courier(size, l.bold);
            const double lh = previewLineHeight(font);
            const auto right = previewWrap(font, *l.rightText, width);
            // The right text is measured first because the left one wraps in what remains: a right
            // width of 40 leaves 212.6 - 6 - 40 = 166.6 points.
            const double rightWidth = right.front().width;
            const auto left = previewWrap(font, *l.leftText, std::max(1.0, width - kColumnGapPt - rightWidth));
            double ly = y;
            for (const auto& piece : left) {
                page.items.push_back({font, piece.text, QRectF(kMarginPt, ly, piece.width, lh), false, false});
                ly += lh;
            }
            // Stays on the first row, flush with the right margin, however many rows the left text
            // takes.
            page.items.push_back(
                {font, right.front().text, QRectF(kMarginPt + width - rightWidth, y, rightWidth, lh), false, true});
            y += std::max(ly - y, lh);
        } else {
            const bool centred = l.align == 1;
            // An empty line is laid out as one blank and so still takes a row's height.
            const QString text = l.text.isEmpty() ? QStringLiteral(" ") : l.text;
            // Centred text is set in Helvetica, but a centred rule stays in Courier like the
            // uncentred lines.
            const QFont font = centred && !previewIsRule(l.text) ? pdf_fonts::helvetica(size, l.bold)
                                                                 : pdf_fonts::courier(size, l.bold);
            const double lh = previewLineHeight(font);
            for (const auto& piece : previewWrap(font, text, width)) {
                // Centring is settled here, in x; the painter draws every item left-aligned in its
                // box.
                const double x = centred ? kMarginPt + (width - piece.width) / 2 : kMarginPt;
                page.items.push_back({font, piece.text, QRectF(x, y, piece.width, lh), centred, false});
                y += lh;
            }
        }
        y += kLineGapPt;
    }
    // The estimate uses fixed heights per line and knows nothing of wrapping, so the real end of
    // the text wins when it lies lower.
    page.size = QSizeF(kPageWidthPt, std::max(estimateEscPosPreviewPdfHeightPoints(lines), y + kMarginPt));
    return page;
}

QByteArray buildEscPosMultiDocumentPdf(const std::vector<EscPosLines>& documents) {
    std::vector<PreviewPage> pages;
    pages.reserve(documents.size());
    for (const EscPosLines& d : documents) pages.push_back(layoutEscPosPage(d));

    // With no documents the PDF still gets one blank page, 72 points high.
    if (pages.empty()) pages.push_back({QSizeF(kPageWidthPt, 72), {}});
    ExactPagesPdf pdf(kPreviewDpi);
    QPainter& painter = pdf.painter();
    for (const PreviewPage& page : pages) {
        // A page that cannot be started gives up the whole PDF: the caller gets an empty array,
        // not the pages so far.
        if (!pdf.beginPage(page.size)) return QByteArray();
        // Each page from the painter's first state: no page's pen or font leaks into the next.
        painter.save();
        painter.translate(0, pdf.topShift());
        painter.setPen(Qt::black);
        for (const DrawnItem& item : page.items) {
            painter.setFont(item.font);
            // Boxes go from points to writer pixels; the 7.09 point margin becomes about 118.
            const QRectF px(item.box.x() * kPxPerPt, item.box.y() * kPxPerPt, item.box.width() * kPxPerPt,
                            item.box.height() * kPxPerPt);
            // The box is just as wide as the measured text, so clipping is off to keep a glyph
            // that reaches past it.
            painter.drawText(px, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, item.text);
        }
        painter.restore();
    }
    return pdf.finish();
}

QByteArray buildEscPosLinesPdf(const EscPosLines& lines) { return buildEscPosMultiDocumentPdf({lines}); }

QByteArray buildPrintPreviewPdf(const FacturaDocumento& doc) {
    std::vector<EscPosLines> documents{buildEscPosPreviewLines(doc)};
    if (kitchen::includeKitchenTicketInPrintPreview(doc)) documents.push_back(kitchen::buildKitchenEscPosPreviewLines(doc));
    return buildEscPosMultiDocumentPdf(documents);
}

// Builds the kitchen page without asking includeKitchenTicketInPrintPreview(), unlike the preview
// above.
QByteArray buildKitchenTicketPdf(const FacturaDocumento& doc) {
    return buildEscPosLinesPdf(kitchen::buildKitchenEscPosPreviewLines(doc));
}

}  // namespace print_preview
