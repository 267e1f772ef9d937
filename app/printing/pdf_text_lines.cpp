/*
 * Measures text and breaks it into lines through Qt's text classes, working in pixels at 1200 dpi
 * and returning points. The three measuring functions share one static image as their metrics
 * device, so a height, a width and a line break refer to the same resolution. Pixel results are
 * divided by kPxPerPt (1200 / 72 = 16.67), and wrap() multiplies its width by it.
 */
#include "printing/pdf_text_lines.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace pdf_text_lines {

QPaintDevice* metricsDevice() {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        // QImage stores whole dots per metre: 1200 / 0.0254 = 47244.09 becomes 47244.
        const int dpm = int(std::lround(kDpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

double lineHeight(const QFont& font) { return QFontMetricsF(font, metricsDevice()).height() / kPxPerPt; }

double textWidth(const QFont& font, const QString& text) {
    return QFontMetricsF(font, metricsDevice()).horizontalAdvance(text) / kPxPerPt;
}

QStringList wrap(const QFont& font, const QString& text, double width, int maxLines) {
    QStringList out;
    QString t = text;
    // CRLF goes first; otherwise its two characters would count as two breaks and add an empty
    // line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& para : t.split(QLatin1Char('\n'))) {
        if (para.isEmpty()) {
            out << QString();
        } else {
            QTextLayout layout(para, font, metricsDevice());
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(std::max(1.0, width * kPxPerPt));
                out << para.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
        }
        // Checked between paragraphs, so one long paragraph can overshoot: with maxLines 2 and
        // five lines, the loop below drops three.
        if (maxLines > 0 && out.size() >= maxLines) break;
    }
    while (maxLines > 0 && out.size() > maxLines) out.removeLast();
    return out;
}

}  // namespace pdf_text_lines
