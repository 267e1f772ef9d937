/*
 * Shows a long column by keeping widgets only for the rows near the view. Scrolling, resizing,
 * reset and ensureRowVisible all lead to relayout, which turns measured or estimated heights into
 * row tops, deletes and makes cards to match the view, measures the new ones, corrects the scroll
 * bar and places the cards. The focus methods use ensureRowVisible to bring a card into being
 * before they focus a control in it. measuredSum_ and measuredCount_ must match the non-zero
 * entries of heights_.
 */
#include "widgets/lazy_cards_list.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScopedValueRollback>

namespace {
// The height a row counts with before any card was measured.
constexpr int kLazyCardGuess = 120;
}  // namespace

LazyCardsList::LazyCardsList(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    focusAnchor_ = new QWidget(viewport());
    focusAnchor_->setFocusPolicy(Qt::TabFocus);
    focusAnchor_->hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

LazyCardsList::~LazyCardsList() = default;

void LazyCardsList::setFactory(CardFactory factory) {
    factory_ = std::move(factory);
    reset(rows_);
}

void LazyCardsList::setSpacing(int px) {
    spacing_ = px;
    relayout();
}

void LazyCardsList::reset(int rows) {
    for (auto& [row, card] : live_) {
        card->hide();
        // deleteLater rather than delete, since a card's own button may be what asked for the
        // reset.
        card->deleteLater();
    }
    live_.clear();
    rows_ = std::max(0, rows);
    heights_.assign(static_cast<size_t>(rows_), 0);
    measuredSum_ = 0;
    measuredCount_ = 0;
    {
        const QSignalBlocker block(verticalScrollBar());
        verticalScrollBar()->setValue(0);
    }
    relayout();
}

QList<QWidget*> LazyCardsList::liveCards() const {
    QList<QWidget*> out;
    for (const auto& [row, card] : live_) out << card;
    return out;
}

QWidget* LazyCardsList::cardAt(int row) const {
    const auto it = live_.find(row);
    return it == live_.end() ? nullptr : it->second;
}

// Integer average of the measured heights: 90 and 131 give 221 / 2 = 110.
int LazyCardsList::estimate() const {
    return measuredCount_ ? static_cast<int>(measuredSum_ / measuredCount_) : kLazyCardGuess;
}

// With spacing 8 and two rows counted at 100 each, row 2 starts at 216. The sum is a long long, so
// a huge list does not overflow it.
int LazyCardsList::rowTop(int row) const {
    const int est = estimate();
    long long y = 0;
    for (int r = 0; r < row && r < rows_; ++r) y += (heights_[size_t(r)] ? heights_[size_t(r)] : est) + spacing_;
    return static_cast<int>(std::min<long long>(y, std::numeric_limits<int>::max()));
}

int LazyCardsList::contentHeight() const {
    if (rows_ == 0) return 0;
    // rowTop counts a gap after every row, the last one too; three rows of 100 with spacing 8 give
    // 324 - 8 = 316.
    return rowTop(rows_) - spacing_;
}

int LazyCardsList::measure(QWidget* card) const {
    card->ensurePolished();
    const int w = viewport()->width();
    const int h = card->hasHeightForWidth() ? card->heightForWidth(w) : card->sizeHint().height();
    // At least 1, because a height of 0 in heights_ means not measured.
    return std::max({h, card->minimumSizeHint().height(), 1});
}

void LazyCardsList::relayout() {
    // Hiding or showing a card can move the focus, which may come back here through
    // ensureRowVisible; the nested call must not touch live_ while the outer one walks it.
    if (laying_) return;
    const QScopedValueRollback<bool> guard(laying_, true);
    QScrollBar* bar = verticalScrollBar();
    bool made = false;
    // A scroll bar that comes or goes changes the width: lay out again at the new one.
    for (int round = 0; round < 3; ++round) {
        const int w = viewport()->width();
        // Heights depend on the width, so a new width voids every measurement, also those of cards
        // still alive.
        if (w != width_) {
            width_ = w;
            std::fill(heights_.begin(), heights_.end(), 0);
            measuredSum_ = 0;
            measuredCount_ = 0;
        }
        const int vh = viewport()->height();
        // Half a view is kept ready on either side, at least 100 pixels: a view of 600 covers 300
        // more above and below.
        const int over = std::max(vh / 2, 100);
        std::vector<int> tops(static_cast<size_t>(rows_) + 1, 0);
        auto fillTops = [&] {
            const int est = estimate();
            long long y = 0;
            for (int r = 0; r < rows_; ++r) {
                // Capped at half of int's range so that adding a row height or a view height to a
                // top does not overflow.
                tops[size_t(r)] = static_cast<int>(std::min<long long>(y, std::numeric_limits<int>::max() / 2));
                y += (heights_[size_t(r)] ? heights_[size_t(r)] : est) + spacing_;
            }
            tops[size_t(rows_)] = static_cast<int>(std::min<long long>(rows_ ? y - spacing_ : 0,
                                                                       std::numeric_limits<int>::max() / 2));
        };
        auto heightOf = [&](int r) { return heights_[size_t(r)] ? heights_[size_t(r)] : estimate(); };
        // Measuring changes the rows' heights; the row at the top of the view keeps its place.
        for (int pass = 0; pass < 4; ++pass) {
            fillTops();
            const int v = bar->value();
            // A list scrolled to its end stays at its end, whatever the new heights.
            const bool atEnd = v > 0 && v == bar->maximum();
            // The anchor is the first row reaching below the view's top edge. With the view at 500
            // and that row's top at 480 the offset is 20; if rows above grow by 30, the new top of
            // 510 puts the bar at 530. In a gap between rows the offset is negative.
            int anchor = -1, anchorOffset = 0;
            std::vector<int> wanted;
            for (int r = 0; r < rows_; ++r) {
                const int top = tops[size_t(r)], bottom = top + heightOf(r);
                if (anchor < 0 && bottom > v) {
                    anchor = r;
                    anchorOffset = v - top;
                }
                if (top > v + vh + over) break;
                // Rows are added in ascending order, which the binary search below needs.
                if (bottom >= v - over) wanted.push_back(r);
            }
            bool changed = false;
            for (auto it = live_.begin(); it != live_.end();) {
                if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
                    ++it;
                    continue;
                }
                it->second->hide();
                it->second->deleteLater();
                it = live_.erase(it);
            }
            for (int r : wanted) {
                QWidget* card = cardAt(r);
                if (!card && factory_) {
                    card = factory_(r, viewport());
                    // A factory may give no card: the row keeps its estimated space and is asked
                    // for again at a later pass.
                    if (!card) continue;
                    if (card->parentWidget() != viewport()) card->setParent(viewport());
                    live_[r] = card;
                    made = true;
                }
                // Also true of a card that outlived a change of width, whose height was cleared
                // above.
                if (card && !heights_[size_t(r)]) {
                    heights_[size_t(r)] = measure(card);
                    measuredSum_ += heights_[size_t(r)];
                    ++measuredCount_;
                    changed = true;
                }
            }
            fillTops();
            const QSignalBlocker block(bar);
            bar->setRange(0, std::max(0, tops[size_t(rows_)] - vh));
            bar->setPageStep(vh);
            if (atEnd) bar->setValue(bar->maximum());
            else if (anchor >= 0) bar->setValue(tops[size_t(anchor)] + anchorOffset);
            // Real heights may bring other rows into view, so another pass follows until nothing
            // new was measured, at most four in all.
            if (!changed) break;
        }
        const int v = bar->value();
        if (made) orderFocus();
        for (auto& [r, card] : live_) {
            card->setGeometry(0, tops[size_t(r)] - v, width_, heights_[size_t(r)] ? heights_[size_t(r)] : estimate());
            card->show();
        }
        if (viewport()->width() == width_) break;
    }
}

void LazyCardsList::ensureRowVisible(int row) {
    if (row < 0 || row >= rows_) return;
    // Each relayout may replace guessed heights by real ones and so move the row, hence up to
    // three tries. A row at 1000 of height 100, in a view of 400 scrolled to 0, needs 1000 + 100 -
    // 400 = 700.
    for (int i = 0; i < 3; ++i) {
        const int top = rowTop(row);
        const int h = heights_[size_t(row)] ? heights_[size_t(row)] : estimate();
        QScrollBar* bar = verticalScrollBar();
        const int vh = viewport()->height();
        int v = bar->value();
        if (top < v) v = top;
        else if (top + h > v + vh) v = top + h - vh;
        if (v != bar->value()) {
            // Heights below the view may still be guesses: make room for the row first.
            if (bar->maximum() < v) bar->setMaximum(v);
            const QSignalBlocker block(bar);
            bar->setValue(v);
        }
        relayout();
        if (cardAt(row) && heights_[size_t(row)]) {
            const QRect g = cardAt(row)->geometry();
            if (g.top() >= 0 && g.bottom() < vh) break;
        }
    }
}

void LazyCardsList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void LazyCardsList::scrollContentsBy(int, int) { relayout(); }

bool LazyCardsList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const bool handled = QAbstractScrollArea::viewportEvent(event);
        relayout();
        return handled;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// The card comes first, then its descendants. Hidden and disabled controls are included, so that
// they have their place in the tab order once they become usable.
QList<QWidget*> LazyCardsList::controlsOf(QWidget* card) const {
    QList<QWidget*> controls;
    if (card->focusPolicy() & Qt::TabFocus) controls << card;
    for (QWidget* w : card->findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::TabFocus) controls << w;
    return controls;
}

int LazyCardsList::rowOf(QWidget* w) const {
    for (const auto& [row, card] : live_)
        if (card == w || card->isAncestorOf(w)) return row;
    return -1;
}

// Qt hands a Tab pressed in a child up to its parents, so moves from inside the cards arrive here
// too. Steps between two controls of one card are left to the base class.
bool LazyCardsList::focusNextPrevChild(bool next) {
    QWidget* focus = QApplication::focusWidget();
    auto usable = [](QWidget* w) { return w->isVisibleTo(w->window()) && w->isEnabled(); };
    auto firstOrLast = [&](int row, bool first) -> QWidget* {
        QWidget* card = cardAt(row);
        if (!card) return nullptr;
        QList<QWidget*> controls = controlsOf(card);
        if (!first) std::reverse(controls.begin(), controls.end());
        for (QWidget* w : controls)
            if (usable(w)) return w;
        return nullptr;
    };
    // Into the rows from the list itself: the first card in view.
    if (focus == this && next) {
        for (const auto& [row, card] : live_)
            if (card->geometry().bottom() >= 0)
                if (QWidget* w = firstOrLast(row, true)) {
                    w->setFocus(Qt::TabFocusReason);
                    return true;
                }
        return QAbstractScrollArea::focusNextPrevChild(next);
    }
    const int row = focus ? rowOf(focus) : -1;
    if (row < 0) return QAbstractScrollArea::focusNextPrevChild(next);
    QList<QWidget*> own = controlsOf(cardAt(row));
    own.erase(std::remove_if(own.begin(), own.end(), [&](QWidget* w) { return !usable(w); }), own.end());
    const qsizetype at = own.indexOf(focus);
    const bool edge = next ? at == own.size() - 1 : at == 0;
    if (!edge) return QAbstractScrollArea::focusNextPrevChild(next);
    // Over the card's edge: the nearest row with a control, made and scrolled to.
    for (int r = next ? row + 1 : row - 1; r >= 0 && r < rows_ && std::abs(r - row) <= 50; r += next ? 1 : -1) {
        // The card is looked up only after this call, which makes it. At most 50 rows are tried:
        // from row 10 forwards, 11 to 60.
        ensureRowVisible(r);
        if (QWidget* w = firstOrLast(r, next)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    if (!next) {
        // With no control found above, the list itself takes the focus; the next Shift+Tab finds
        // no row for it and follows the window's order.
        setFocus(Qt::BacktabFocusReason);
        return true;
    }
    // Past the last row: what follows the list in the window's order.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (!isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && usable(w)) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void LazyCardsList::orderFocus() {
    QWidget* previous = focusAnchor_;
    for (const auto& [row, card] : live_) {
        for (QWidget* w : controlsOf(card)) {
            QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }
}

void LazyCardsList::onFocusChanged(QWidget* now) {
    if (!now || !viewport()->isAncestorOf(now)) return;
    for (const auto& [row, card] : live_)
        if (card == now || card->isAncestorOf(now)) {
            // The call may erase cards from live_, so the loop must end here.
            ensureRowVisible(row);
            return;
        }
}

#include "moc_lazy_cards_list.cpp"
