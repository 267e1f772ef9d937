/*
 * Keeps widgets only for the rows of a board that cross the viewport. Setting the cards,
 * refreshing, resizing and scrolling end in relayout, which recomputes the scroll range, drops the
 * cards that left, calls the stored factory for the missing ones and places each card by hand.
 */
#include "screens/ventas/cocina/cocina_grid.h"

#include <QResizeEvent>
#include <QScrollBar>

CocinaGrid::CocinaGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(40);
}

int CocinaGrid::columnsFor(int width) {
    if (width >= 1350) return 3;
    if (width >= 860) return 2;
    return 1;
}

double CocinaGrid::ratioFor(int width) { return width >= 860 ? 1.18 : 1.02; }

// The width given to the grid decides its columns; the cards share the viewport's.
int CocinaGrid::columns() const { return columnsFor(width()); }

QSize CocinaGrid::cardSize() const {
    const int cols = columns();
    const int w = qMax(1, (viewport()->width() - (cols - 1) * kGap) / cols);
    return {w, qMax(1, int(w / ratioFor(width())))};
}

// The scroll value is not reset: relayout only clamps it to the new range, so replacing the cards
// with a similar number keeps the position.
void CocinaGrid::setCards(int count, Factory factory) {
    clearCards();
    count_ = qMax(0, count);
    factory_ = std::move(factory);
    relayout(false);
}

void CocinaGrid::refresh() {
    clearCards();
    relayout(false);
}

void CocinaGrid::clearCards() {
    for (auto& [i, w] : cards_) {
        // Deletion waits for the event loop, because a card may be replaced while its own signal
        // is still being handled; hiding keeps it from showing until then.
        w->hide();
        w->deleteLater();
    }
    cards_.clear();
}

void CocinaGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout(false);
}

void CocinaGrid::scrollContentsBy(int, int) { relayout(false); }

bool CocinaGrid::viewportEvent(QEvent* event) { return QAbstractScrollArea::viewportEvent(event); }

void CocinaGrid::relayout(bool) {
    const int cols = columns();
    const QSize card = cardSize();
    const int rows = (count_ + cols - 1) / cols;
    const int content = rows > 0 ? rows * card.height() + (rows - 1) * kGap : 0;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, qMax(0, content - viewport()->height()));
    // Read after setRange, which may have lowered it. Example: a 988 px viewport in a 1000 px grid
    // gives 2 columns of 488 × 413 and a stride of 425; with 10 cards, height 600 and top 500,
    // rows 1 and 2 are in view, so cards 2 to 5 are kept.
    const int top = bar->value();
    const int bottom = top + viewport()->height();
    const int stride = card.height() + kGap;
    const int firstRow = stride > 0 ? qMax(0, top / stride) : 0;
    const int lastRow = stride > 0 ? qMin(rows - 1, bottom / stride) : -1;
    const int first = firstRow * cols;
    const int last = qMin(count_ - 1, (lastRow + 1) * cols - 1);

    // Drop the cards that left the view.
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (it->first < first || it->first > last) {
            it->second->hide();
            it->second->deleteLater();
            it = cards_.erase(it);
        } else {
            ++it;
        }
    }
    if (!factory_) return;
    for (int i = first; i <= last; ++i) {
        QWidget*& w = cards_[i];
        if (!w) {
            w = factory_(i, viewport());
            // A null card is erased again, since clearCards and the dropping loop dereference
            // every entry.
            if (!w) {
                cards_.erase(i);
                continue;
            }
        }
        const int r = i / cols, c = i % cols;
        w->setGeometry(c * (card.width() + kGap), r * stride - top, card.width(), card.height());
        w->show();
    }
}

#include "moc_cocina_grid.cpp"
