/*
 * Lays out a receipt as a list of positioned items and paints that list on one PDF page. Flow's
 * text(), rule() and image() append at y and move it down, while textAt() and fill() leave y
 * alone. paintPage() draws the items in the order they were added, so a fill must be added before
 * the text that lies over it.
 */
#include "printing/pdf_flow.h"

#include <algorithm>
#include <stdexcept>

#include <QPainter>

#include "printing/pdf_page_size.h"
#include "printing/pdf_text_lines.h"

namespace pdf_flow {

// As y stays put, several cells can share one `top`, and the caller then moves y by the tallest
// height returned. An empty line adds no item but still takes its height.
double Flow::textAt(const QString& text, const QFont& font, Qt::Alignment align, int maxLines, double x, double width,
                    double top, const QColor& color) {
    const double lh = pdf_text_lines::lineHeight(font);
    double yy = top;
    for (const QString& line : pdf_text_lines::wrap(font, text, width, maxLines)) {
        // Capped at the width so that an overlong line starts at x, not to its left. With x 10,
        // width 200 and a line of 80, centred text starts at 70 and right-aligned text at 130.
        const double w = std::min(width, pdf_text_lines::textWidth(font, line));
        double lx = x;
        if (align & Qt::AlignHCenter) lx = x + (width - w) / 2;
        else if (align & Qt::AlignRight) lx = x + width - w;
        if (!line.isEmpty()) items.push_back({Item::Kind::Text, QRectF(lx, yy, w, lh), line, font, color, {}});
        yy += lh;
    }
    return yy - top;
}

void Flow::text(const QString& text, const QFont& font, Qt::Alignment align, int maxLines, const QColor& color) {
    y += textAt(text, font, align, maxLines, margin_, width_, y, color);
}

void Flow::rule(double band, double thickness, double x, double width) {
    // A band of 8 with a thickness of 1 puts the rule 3.5 points below y.
    items.push_back({Item::Kind::Rule, QRectF(x, y + (band - thickness) / 2, width, thickness), {}, {}, Qt::black, {}});
    y += band;
}

void Flow::fill(const QRectF& box, const QColor& color) { items.push_back({Item::Kind::Fill, box, {}, {}, color, {}}); }

void Flow::image(const QImage& img, double width) {
    // An image of 400 x 100 pixels at 120 points wide is 30 high. The lower bound of 1 avoids
    // dividing by zero for a null image.
    const double h = width * img.height() / std::max(1, img.width());
    items.push_back({Item::Kind::Image, QRectF(margin_ + (width_ - width) / 2, y, width, h), {}, {}, Qt::black, img});
    y += h;
}

QByteArray paintPage(const std::vector<Item>& items, const QSizeF& size) {
    ExactPagesPdf pdf(pdf_text_lines::kDpi);
    if (!pdf.beginPage(size)) throw std::runtime_error("No se pudo generar el PDF");
    QPainter& p = pdf.painter();
    // Needs the page already begun, since the shift comes from the size of the last page.
    p.translate(0, pdf.topShift());
    constexpr double k = pdf_text_lines::kPxPerPt;
    auto px = [](const QRectF& b) { return QRectF(b.x() * k, b.y() * k, b.width() * k, b.height() * k); };
    for (const Item& item : items) {
        switch (item.kind) {
        case Item::Kind::Fill:
            p.fillRect(px(item.box), item.color);
            break;
        case Item::Kind::Rule:
            p.fillRect(px(item.box), Qt::black);
            break;
        case Item::Kind::Image:
            p.drawImage(px(item.box), item.image);
            break;
        case Item::Kind::Text:
            p.setPen(item.color);
            p.setFont(item.font);
            // Always left-aligned, because the layout already put the alignment into the box's x.
            p.drawText(px(item.box), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, item.text);
            break;
        }
    }
    return pdf.finish();
}

}  // namespace pdf_flow
