/*
 * Keeps five pages over one model (busy, error, empty, table, cards) in a stack and shows one at a
 * time. Setters such as setBusy(), setError() and setView() change a flag and end in showPage(),
 * which picks the page from those flags, makes stale cards again and moves the pager. Changes of
 * the model and of the width feed the same flags: the first mark the cards stale, the second may
 * flip wide_. While the view is busy or the table is the page for rows, model changes make no
 * cards; one rebuild catches up when the cards page is next shown.
 */
#include "widgets/table_cards_view.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QScrollBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "widgets/busy_indicator.h"
#include "widgets/lazy_cards_list.h"
#include "widgets/pager_bar.h"
#include "widgets/row_actions_delegate.h"

TableCardsView::TableCardsView(QAbstractItemModel* model, QWidget* parent) : TableCardsView(model, nullptr, parent) {}

// The table must have its model by now: it is read once here, and a model set on the table later
// is not followed.
TableCardsView::TableCardsView(QTableView* table, QWidget* parent) : TableCardsView(table->model(), table, parent) {}

TableCardsView::TableCardsView(QAbstractItemModel* model, QTableView* table, QWidget* parent)
    : QWidget(parent), model_(model), watched_(model) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    col->addWidget(stack_);
    busyPage_ = busy_indicator::makePage(stack_);
    stack_->addWidget(busyPage_);

    errorPage_ = new QWidget(stack_);
    auto* ec = new QVBoxLayout(errorPage_);
    ec->addStretch();
    errorLabel_ = new QLabel(errorPage_);
    // An error's text may hold characters such as < or &, which plain text shows as they are
    // instead of reading them as markup.
    errorLabel_->setTextFormat(Qt::PlainText);
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorLabel_->setWordWrap(true);
    errorLabel_->setProperty("variant", QStringLiteral("error"));
    errorLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ec->addWidget(errorLabel_);
    retry_ = new QPushButton(QStringLiteral("Reintentar"), errorPage_);
    retry_->setAccessibleName(QStringLiteral("Reintentar"));
    // Inside a dialog a push button is auto-default, and Enter could then press it.
    retry_->setAutoDefault(false);
    ec->addWidget(retry_, 0, Qt::AlignHCenter);
    ec->addStretch();
    stack_->addWidget(errorPage_);
    connect(retry_, &QPushButton::clicked, this, &TableCardsView::retryRequested);

    emptyPage_ = new QWidget(stack_);
    // The layout stays empty until setEmptyText() puts its label there.
    new QVBoxLayout(emptyPage_);
    stack_->addWidget(emptyPage_);

    tablePage_ = new QFrame(stack_);
    tablePage_->setObjectName(QStringLiteral("TableCardsTable"));
    tableColumn_ = new QVBoxLayout(tablePage_);
    tableColumn_->setContentsMargins(0, 0, 0, 0);
    tableColumn_->setSpacing(0);
    if (table) {
        table_ = table;
        // The page becomes the parent of the caller's table, which from here on is deleted with
        // the view.
        table_->setParent(tablePage_);
    } else {
        table_ = new QTableView(tablePage_);
        table_->setModel(model_);
        delegate_ = new RowActionsDelegate(table_);
        table_->setSelectionBehavior(QAbstractItemView::SelectRows);
        table_->setSelectionMode(QAbstractItemView::SingleSelection);
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        table_->setWordWrap(false);
        table_->verticalHeader()->hide();
        table_->verticalHeader()->setDefaultSectionSize(44);
        table_->horizontalHeader()->setDefaultSectionSize(140);
        table_->horizontalHeader()->setStretchLastSection(true);
        // Tab moves on to the next control instead of walking through the cells.
        table_->setTabKeyNavigation(false);
    }
    tableColumn_->addWidget(table_, 1);
    stack_->addWidget(tablePage_);

    cardsPage_ = new QWidget(stack_);
    auto* cl = new QVBoxLayout(cardsPage_);
    cl->setContentsMargins(0, 0, 0, 0);
    cardsScroll_ = new QScrollArea(cardsPage_);
    // The body is resized with the viewport, so the cards follow the width and the column scrolls
    // only up and down.
    cardsScroll_->setWidgetResizable(true);
    cardsScroll_->setFrameShape(QFrame::NoFrame);
    cardsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A frame (none by default), so that a list can draw one round its column of cards.
    cardsBody_ = new QFrame(cardsScroll_);
    cardsColumn_ = new QVBoxLayout(cardsBody_);
    cardsColumn_->setContentsMargins(0, 0, 0, 0);
    // This stretch stays the last item, which keeps a few cards together at the top;
    // rebuildCards() inserts before it.
    cardsColumn_->addStretch();
    cardsScroll_->setWidget(cardsBody_);
    cl->addWidget(cardsScroll_, 1);
    stack_->addWidget(cardsPage_);

    // Runs for each change of the model, a single changed cell included, and then remakes the
    // whole column, not one card. The heights are fitted even when the table is shown, as its rows
    // may have changed too.
    auto stale = [this] {
        cardsStale_ = true;
        if (!showsTable() && !busy_) rebuildCards();
        fitHeights();
        // Rows coming or going may turn the empty text on or off.
        if (emptyLabel_) showPage();
    };
    connect(model_, &QAbstractItemModel::modelReset, this, stale);
    connect(model_, &QAbstractItemModel::rowsInserted, this, stale);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(model_, &QAbstractItemModel::dataChanged, this, stale);
    // Comes last because showPage() reads all five page pointers. No width is known yet and wide_
    // starts as true, so the table is the first page.
    showPage();
}

TableCardsView::~TableCardsView() {
    // The rows going with a model that dies among the children must not reach a view
    // that is half gone.
    if (watched_) disconnect(watched_, nullptr, this, nullptr);
}

void TableCardsView::setBreakpoint(int px) {
    breakpoint_ = px;
    // Before the first resize there is no real width to compare, so the value is only stored and
    // the first resizeEvent() applies it.
    if (measured_) applyWidth(width());
}

void TableCardsView::setView(View view) {
    if (view == view_) return;
    view_ = view;
    showPage();
}

bool TableCardsView::showsTable() const { return view_ == View::Table || (view_ == View::Auto && wide_); }

void TableCardsView::invalidateCards() {
    cardsStale_ = true;
    if (!showsTable() && !busy_) rebuildCards();
}

// The bar is made once: a later call returns the same one and ignores its noun and place.
PagerBar* TableCardsView::addPager(const QString& noun, PagerPlace place) {
    if (!pager_) {
        pagerPlace_ = place;
        if (place == PagerPlace::UnderView) {
            pager_ = new PagerBar(noun, this);
            layout()->addWidget(pager_);
        } else {
            pager_ = new PagerBar(noun, tablePage_);
            tableColumn_->addWidget(pager_);
            // The cards may be on screen already, and a bar that follows the page has to move
            // there at once. For a bar under the table only this does nothing.
            placePager(stack_->currentWidget());
        }
    }
    return pager_;
}

void TableCardsView::placePager(QWidget* page) {
    if (!pager_ || pagerPlace_ != PagerPlace::TableAndCards) return;
    // On the busy, error and empty pages the bar stays with the page it was last on, and so goes
    // out of sight with it.
    if (page != tablePage_ && page != cardsPage_) return;
    if (pager_->parentWidget() == page) return;
    // A screen may hide its pager on purpose; the move keeps that.
    const bool hidden = pager_->testAttribute(Qt::WA_WState_ExplicitShowHide) && pager_->isHidden();
    if (page == tablePage_) {
        cardsPage_->layout()->removeWidget(pager_);
        tableColumn_->addWidget(pager_);
    } else {
        tableColumn_->removeWidget(pager_);
        cardsPage_->layout()->addWidget(pager_);
    }
    // A widget becomes invisible when its parent changes, so it has to be shown again here.
    pager_->setVisible(!hidden);
}

void TableCardsView::setEmptyText(const QString& text, EmptyPlace place) {
    if (!emptyLabel_) {
        // Its first parent is the view, which is neither of the two pages, so the first call goes
        // on to put the label in a layout whichever place is chosen.
        emptyLabel_ = new QLabel(this);
        emptyLabel_->setAlignment(Qt::AlignCenter);
        emptyLabel_->setWordWrap(true);
    }
    emptyLabel_->setText(text);
    emptyLabel_->setAccessibleName(text);
    emptyPlace_ = place;
    if (place == EmptyPlace::Page) {
        if (emptyLabel_->parentWidget() != emptyPage_) emptyPage_->layout()->addWidget(emptyLabel_);
    } else if (emptyLabel_->parentWidget() != cardsPage_) {
        emptyPage_->layout()->removeWidget(emptyLabel_);
        // Above the cards' holder, with a stretch so that the text gets the height while the
        // holder is hidden.
        static_cast<QVBoxLayout*>(cardsPage_->layout())->insertWidget(0, emptyLabel_, 1);
    }
    showPage();
}

// True only for a list that was read and has no rows: false while busy, after a failed read, and
// also when no empty text was set, even with 0 rows.
bool TableCardsView::showsEmpty() const {
    return emptyLabel_ && !busy_ && !hasError() && model_->rowCount() == 0;
}

void TableCardsView::setError(const QString& text) {
    error_ = text;
    errorLabel_->setText(text);
    // An error set while the view is busy is kept but not seen until setBusy(false), as the busy
    // page goes first.
    showPage();
}

void TableCardsView::setBusyName(const QString& name) {
    if (auto* bar = busyPage_->findChild<QProgressBar*>()) bar->setAccessibleName(name);
}

void TableCardsView::setSecondaryHeading() { applySecondaryHeading(table_); }

namespace {

// The look itself is the theme's (a `heading` or `band` property picks it), so it follows
// a change of colours.
void tableCardsRepolish(QWidget* w, const char* property, const QString& value) {
    // A style sheet does not match its property selectors again when a property changes, so the
    // widget is polished afresh to take up the new value.
    w->setProperty(property, value);
    w->style()->unpolish(w);
    w->style()->polish(w);
}

}  // namespace

// Colours the pager only if there is one already, so addPager() comes before this.
void TableCardsView::setPrimaryBand() {
    tableCardsRepolish(table_->horizontalHeader(), "heading", QStringLiteral("primary"));
    if (pager_) {
        tableCardsRepolish(pager_, "band", QStringLiteral("primary"));
        // Rules for the widgets inside the bar may depend on the bar's property, and polishing the
        // bar alone does not renew them.
        for (QWidget* child : pager_->findChildren<QWidget*>()) child->style()->polish(child);
    }
}

void TableCardsView::setCardFactory(CardFactory factory) {
    factory_ = std::move(factory);
    cardsStale_ = true;
    if (!showsTable() && !busy_) rebuildCards();
}

void TableCardsView::setLazyCards(bool lazy) {
    if (lazy == (lazy_ != nullptr)) return;
    if (lazy) {
        lazy_ = new LazyCardsList(cardsPage_);
        // factory_ is read each time a card is asked for, so a factory set or replaced after this
        // call is the one used.
        lazy_->setFactory([this](int row, QWidget* parent) { return factory_ ? factory_(row, parent) : nullptr; });
        auto* cl = static_cast<QVBoxLayout*>(cardsPage_->layout());
        // Right after the scroll area, so that a pager standing on the cards page stays below the
        // list.
        cl->insertWidget(cl->indexOf(cardsScroll_) + 1, lazy_, 1);
    } else {
        delete lazy_;
        lazy_ = nullptr;
    }
    cardsScroll_->setVisible(!lazy_);
    // Cards made for the column stay alive until rebuildCards() deletes them.
    cardsStale_ = true;
    if (!showsTable() && !busy_) rebuildCards();
}

void TableCardsView::setCardsView(QAbstractItemView* view) {
    if (view == cardsView_) return;
    cardsView_ = view;
    if (view) {
        view->setParent(cardsPage_);
        auto* cl = static_cast<QVBoxLayout*>(cardsPage_->layout());
        cl->insertWidget(cl->indexOf(cardsScroll_) + 1, view, 1);
    }
    cardsScroll_->setVisible(!lazy_ && !cardsView_);
    showPage();
}

// What holds the cards on their page: the screen's item view, the lazy list or the
// scrolling column.
QWidget* TableCardsView::cardsHolder() const {
    if (cardsView_) return cardsView_;
    if (lazy_) return lazy_;
    return cardsScroll_;
}

void TableCardsView::setTableHeader(QWidget* strip) {
    // The view owns the strip: setting another, or null, deletes the one before.
    delete tableHeader_;
    tableHeader_ = strip;
    if (strip) {
        strip->setParent(tablePage_);
        tableColumn_->insertWidget(0, strip);
    }
}

QWidget* TableCardsView::cardsArea() const {
    if (cardsView_) return cardsView_->viewport();
    return lazy_ ? lazy_->viewport() : cardsBody_;
}

QList<QWidget*> TableCardsView::cards() const { return lazy_ ? lazy_->liveCards() : cards_; }

void TableCardsView::setFitToContent(bool fit) {
    fit_ = fit;
    if (fit) {
        table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        cardsScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    fitHeights();
}

// Does nothing unless setFitToContent(true) was called. With a header of 30 px, 5 rows of 44, a 1
// px frame and a bar of 14, the table gets 30 + 220 + 2 + 14 = 266 px. The horizontal bar's room
// is kept even when it is not shown, so that it does not cover the last row.
void TableCardsView::fitHeights() {
    if (!fit_) return;
    const int header = table_->horizontalHeader()->sizeHint().height();
    const int rows = table_->verticalHeader()->length();
    const int bar = table_->horizontalScrollBar()->sizeHint().height();
    table_->setFixedHeight(header + rows + 2 * table_->frameWidth() + bar);
    // A minimum and not a fixed height: the cards may be given more room than they need.
    cardsScroll_->setMinimumHeight(cardsBody_->sizeHint().height());
}

void TableCardsView::setBusy(bool busy) {
    busy_ = busy;
    // Only the start of a load forgets the last error; setBusy(false) leaves one set meanwhile in
    // place, and showPage() then shows it.
    if (busy) {
        error_.clear();
        errorLabel_->clear();
    }
    showPage();
}

QWidget* TableCardsView::currentPage() const { return stack_->currentWidget(); }

void TableCardsView::rebuildCards() {
    cardsStale_ = false;
    // Its destructor fits the heights on each way out, the early returns for lazy cards and for no
    // factory included.
    struct Fit {
        TableCardsView* v;
        ~Fit() { v->fitHeights(); }
    } fitAfter{this};
    // Pointers got earlier from cards() or cardsOf() do not outlive a rebuild. Deleting a card
    // also takes it out of the column, which leaves just the stretch.
    for (QWidget* c : cards_) delete c;
    cards_.clear();
    if (lazy_) {
        // Without a factory the list is told of 0 rows, so it asks for no cards.
        lazy_->reset(factory_ ? model_->rowCount() : 0);
        return;
    }
    if (!factory_) return;
    const int n = model_->rowCount();
    for (int r = 0; r < n; ++r) {
        QWidget* card = factory_(r, cardsBody_);
        // A factory may return null to leave a row without a card, so an index in cards_ is not
        // always the model's row.
        if (!card) continue;
        // Before the stretch: with 3 cards placed the column has 4 items, so the next card goes in
        // at index 3.
        cardsColumn_->insertWidget(cardsColumn_->count() - 1, card);
        cards_ << card;
    }
}

void TableCardsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth(event->size().width());
}

void TableCardsView::applyWidth(int width) {
    // The breakpoint itself counts as wide: with 800, a width of 800 gives the table and 799 the
    // cards.
    const bool wide = width >= breakpoint_;
    const bool first = !measured_;
    measured_ = true;
    // wide_ starts as true, so a wide first width looks like no change; it is let through so that
    // listeners hear of it.
    if (wide == wide_ && !first) return;
    wide_ = wide;
    // The page is switched before the signal, so a listener finds the new one in currentPage().
    showPage();
    emit wideChanged(wide_);
}

void TableCardsView::showPage() {
    const bool empty = showsEmpty();
    QWidget* page = busy_                                        ? busyPage_
                    : hasError()                                 ? errorPage_
                    : empty && emptyPlace_ == EmptyPlace::Page   ? emptyPage_
                    : showsTable()                               ? tablePage_
                                                                 : cardsPage_;
    // Done before the page is switched, so that the cards come up already matching the model.
    if (page == cardsPage_ && cardsStale_) rebuildCards();
    if (emptyLabel_ && emptyPlace_ == EmptyPlace::Cards) {
        // The text and the cards take turns on the page; the holder must come back once there are
        // rows.
        emptyLabel_->setVisible(empty);
        cardsHolder()->setVisible(!empty);
        // The scroll area stays in the layout when another view holds the cards, and would share
        // the height with it if it were visible.
        if (cardsHolder() != cardsScroll_) cardsScroll_->hide();
    }
    placePager(page);
    // Hidden pages do not size the stack, so a tall table leaves no gap above the cards.
    for (QWidget* p : {busyPage_, errorPage_, emptyPage_, tablePage_, cardsPage_})
        p->setSizePolicy(p == page ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                         p == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    stack_->setCurrentWidget(page);
    stack_->updateGeometry();
}

void applySecondaryHeading(QTableView* table) {
    tableCardsRepolish(table->horizontalHeader(), "heading", QStringLiteral("secondary"));
}

#include "moc_table_cards_view.cpp"
