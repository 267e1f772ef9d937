/*
 * Measures and paints pill-shaped labels in item-view cells. A delegate can have paintCellFrame()
 * draw the cell, then pass the returned text to paintChip(). That one sizes the pill with
 * chipWidth(), so a column sized the same way must add the 4 px left free at each side.
 */
#include "widgets/chip_paint.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "widgets/material_icons.h"

namespace {

constexpr int kChipPad = 10;   // left and right of the text
constexpr int kChipGap = 4;    // between icon and text
constexpr int kChipLineH = 6;  // above and below the text, together

int chipIconSize(const QFontMetrics& fm) { return fm.height(); }

}  // namespace

QString paintCellFrame(QPainter* painter, QStyleOptionViewItem opt, CellIcon icon) {
    const QString text = opt.text;
    opt.text.clear();
    if (icon == CellIcon::Cleared) {
        opt.icon = QIcon();
        // The flag goes along with the icon so that the style sets no room aside for one.
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
    }
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    return text;
}

int chipWidth(const QFont& font, const QString& text, bool withIcon) {
    const QFontMetrics fm(font);
    // The text's exact advance rounded up: the rounded whole-pixel one may fall short of
    // what elidedText() needs, and a short word ("Activa") would show cut.
    const int advance = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
    // With an advance of 41.3 and a font height of 16, the width is 20 + 42 = 62, or 82 with an
    // icon.
    return 2 * kChipPad + advance + (withIcon ? chipIconSize(fm) + kChipGap : 0);
}

void paintChip(QPainter* painter, const QRect& cell, const QFont& font, const QString& text, const QColor& background,
               const QString& icon, const QColor& foreground) {
    const QFontMetrics fm(font);
    const QRect inner = cell.adjusted(4, 2, -4, -2);
    if (inner.width() <= 2 * kChipPad || inner.height() <= 0) return;
    const bool withIcon = !icon.isEmpty();
    const int h = std::min(inner.height(), fm.height() + kChipLineH);
    const int w = std::min(inner.width(), chipWidth(font, text, withIcon));
    // A 30 px cell leaves 26 px inside; a font 16 px high gives a 22 px pill, set 2 px below the
    // inner top.
    const QRect pill(inner.left(), inner.top() + (inner.height() - h) / 2, w, h);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(pill), h / 2.0, h / 2.0);
    painter->fillPath(path, background);
    int x = pill.left() + kChipPad;
    if (withIcon) {
        const int size = chipIconSize(fm);
        painter->setFont(MaterialIcons::font(size));
        painter->setPen(foreground);
        painter->drawText(QRect(x, pill.top(), size, pill.height()), Qt::AlignCenter, MaterialIcons::glyph(icon));
        x += size + kChipGap;
    }
    painter->setFont(font);
    painter->setPen(foreground);
    // The + 1 is there because QRect::right() is left + width - 1: a 60 px pill at 4 ends at 63,
    // and text from 14 gets 40 px.
    const QRect textRect(x, pill.top(), pill.right() - kChipPad - x + 1, pill.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}
