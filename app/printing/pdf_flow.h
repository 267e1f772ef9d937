#pragma once

// A one-page receipt PDF laid out top to bottom in points, then painted at the receipt
// resolution (`pdf_text_lines::kDpi`): the layout collects texts, fills, rules and images
// as it goes down the page, so the page's height can follow what was laid out.

#include <vector>

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

namespace pdf_flow {

struct Item {
    enum class Kind { Text, Fill, Rule, Image };
    Kind kind = Kind::Text;
    QRectF box;  // points
    QString text;
    QFont font;
    QColor color = Qt::black;
    QImage image;
};

// The page laid out from the top margin down, within [margin, margin + contentWidth).
class Flow {
public:
    Flow(double margin, double contentWidth) : y(margin), margin_(margin), width_(contentWidth) {}

    double y;
    std::vector<Item> items;

    void space(double pt) { y += pt; }
    // Lines of text in [x, x + width) from `top` down (at most `maxLines`, 0: all); returns
    // the height taken.
    double textAt(const QString& text, const QFont& font, Qt::Alignment align, int maxLines, double x, double width,
                  double top, const QColor& color = Qt::black);
    // Text across the content's width from the current line down.
    void text(const QString& text, const QFont& font, Qt::Alignment align = Qt::AlignLeft, int maxLines = 0,
              const QColor& color = Qt::black);
    // A band `band` points high with a rule `thickness` points thick through its middle.
    void rule(double band, double thickness, double x, double width);
    void rule(double band, double thickness) { rule(band, thickness, margin_, width_); }
    void fill(const QRectF& box, const QColor& color);
    // The image `width` points wide, centred, at its own proportions.
    void image(const QImage& img, double width);

private:
    double margin_;
    double width_;
};

// One page of `size` points with the items painted on it; throws std::runtime_error when
// the PDF cannot be painted.
QByteArray paintPage(const std::vector<Item>& items, const QSizeF& size);

}  // namespace pdf_flow
