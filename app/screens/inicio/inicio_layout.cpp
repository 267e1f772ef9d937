/*
 * Turns widths into the measures of the home page and places the visible cards of a grid in equal
 * columns. The plain functions hold the thresholds; the grid receives one of them as a function
 * pointer and asks it again in each pass, so the column count follows the width. Measuring and
 * placing share `doLayout`, which keeps the reported height and the real rows in agreement.
 */
#include "screens/inicio/inicio_layout.h"

#include <algorithm>

#include <QWidget>

namespace inicio_layout {

WidthClass widthClassFor(qreal windowWidth) {
    if (windowWidth < 720) return WidthClass::Compact;
    if (windowWidth < 1100) return WidthClass::Medium;
    return WidthClass::Wide;
}

Sizes sizesFor(WidthClass widthClass) {
    const bool compact = widthClass == WidthClass::Compact;
    Sizes s{};
    // The outer margin is the only measure in which medium and wide differ; the others know just
    // compact and not compact.
    s.outer = compact ? 14 : (widthClass == WidthClass::Medium ? 18 : 24);
    s.bottom = 28;
    s.gap = compact ? 16 : 20;
    s.afterDashHeader = compact ? 10 : 14;
    s.betweenDashRows = compact ? 12 : 16;
    s.sectionTitle = compact ? 16 : 19;
    s.heroPadding = compact ? 20 : 28;
    s.greeting = compact ? 24 : 34;
    s.welcome = compact ? 14 : 17;
    s.quickPadding = compact ? 16 : 18;
    s.cajaPadding = compact ? 12 : 20;
    s.cajaIcon = compact ? 24 : 32;
    return s;
}

int quickActionColumnsFor(int width) {
    if (width >= 1020) return 4;
    if (width >= 680) return 2;
    return 1;
}

int summaryColumnsFor(int width) {
    if (width >= 1080) return 5;
    if (width >= 720) return 2;
    return 1;
}

}  // namespace inicio_layout

InicioGridLayout::InicioGridLayout(QWidget* parent, ColumnsFor columnsFor) : QLayout(parent), columnsFor_(columnsFor) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items but not the widgets in them, which belong to their parent widget.
InicioGridLayout::~InicioGridLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void InicioGridLayout::addItem(QLayoutItem* item) { items_.append(item); }

// The caller becomes the owner of the item. The null result for an index out of range is what ends
// the destructor's loop.
QLayoutItem* InicioGridLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

QSize InicioGridLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize InicioGridLayout::sizeHint() const {
    // Comes to 996 (960 + 36), and the height of the hint is the one that belongs to this width.
    const int width = 4 * 240 + 3 * inicio_layout::kGridGap;
    return {width, heightForWidth(width)};
}

void InicioGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int InicioGridLayout::doLayout(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = inicio_layout::kGridGap;
    // Held at 1 or more because the count divides the width below.
    const int columns = std::max(1, columnsFor_(area.width()));
    if (apply) columns_ = columns;
    // Whole pixels: 1100 wide in 5 columns gives (1100 - 48) / 5 = 210, and the 2 left over stay
    // free at the right.
    const int cell = std::max(0, (area.width() - (columns - 1) * gap) / columns);
    QList<QLayoutItem*> visible;
    // A hidden widget's item counts as empty, so the cards after it move up and no hole remains.
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) visible.append(item);
    int y = area.y();
    for (qsizetype start = 0; start < visible.size(); start += columns) {
        int rowHeight = 0;
        const qsizetype end = std::min(start + columns, visible.size());
        for (qsizetype i = start; i < end; ++i) {
            QLayoutItem* item = visible[i];
            // Wrapped text grows taller in a narrow cell, so such items are asked for their height
            // at the cell's width.
            const int h = item->hasHeightForWidth() ? item->heightForWidth(cell) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        if (apply)
            for (qsizetype i = start; i < end; ++i)
                visible[i]->setGeometry(QRect(area.x() + int(i - start) * (cell + gap), y, cell, rowHeight));
        y += rowHeight;
        // No gap follows the last row; without visible items the height is that of the margins
        // alone.
        if (end < visible.size()) y += gap;
    }
    const QMargins m = contentsMargins();
    return y - area.y() + m.top() + m.bottom();
}
