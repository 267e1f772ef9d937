/*
 * Lays widgets out from left to right and wraps them onto further lines. Measuring and placing
 * share doLayout: heightForWidth runs it as a trial that moves nothing, and setGeometry runs it
 * for real, so the height asked for matches the lines drawn.
 */
#include "widgets/fila_fluida.h"

#include <QWidget>

#include <algorithm>

FilaFluida::FilaFluida(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpacing_(hSpacing), vSpacing_(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FilaFluida::~FilaFluida() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FilaFluida::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FilaFluida::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

void FilaFluida::clear() {
    // The item leaves the list before its widget dies, so the layout no longer finds it then and
    // it is deleted once, here.
    while (QLayoutItem* item = takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QSize FilaFluida::minimumSize() const {
    QSize size;
    // Items can wrap down to one per line, so the widest and the tallest set the minimum: 80x20
    // and 50x30 give 80x30 plus margins.
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FilaFluida::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int FilaFluida::doLayout(const QRect& rect, bool testOnly) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    // Items are gathered line by line, so a centred row can shift each line as a whole.
    struct Placed {
        QLayoutItem* item;
        QRect geometry;
    };
    QList<Placed> line;
    auto flush = [&](int lineRight) {
        // QRect::right() is the last pixel inside, hence the + 1. In an area 300 wide from x 0, a
        // line ending at 200 shifts by 50.
        const int shift = centered_ ? std::max(0, (area.right() + 1 - lineRight) / 2) : 0;
        if (!testOnly)
            for (const Placed& p : line) p.item->setGeometry(p.geometry.translated(shift, 0));
        line.clear();
    };
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    int lineRight = area.x();
    for (QLayoutItem* item : items_) {
        if (item->widget() && item->widget()->isHidden()) continue;
        const QSize hint = item->sizeHint();
        // The first item of a line never wraps, so one wider than the area gets a line to itself,
        // cut to the area's width below.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            flush(lineRight);
            x = area.x();
            y += lineHeight + vSpacing_;
            lineHeight = 0;
        }
        line.append({item, QRect(QPoint(x, y), QSize(qMin(hint.width(), area.width()), hint.height()))});
        lineRight = x + qMin(hint.width(), area.width());
        x += hint.width() + hSpacing_;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // The last line has no wrap after it to place it.
    flush(lineRight);
    return y + lineHeight - rect.y() + m.bottom();
}
