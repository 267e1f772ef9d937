#include "widgets/table_cards_view.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "widgets/busy_indicator.h"
#include "widgets/lazy_cards_list.h"
#include "widgets/pager_bar.h"
#include "widgets/row_actions_delegate.h"

TableCardsView::TableCardsView(QAbstractItemModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    col->addWidget(stack_);
    busyPage_ = busy_indicator::makePage(stack_);
    stack_->addWidget(busyPage_);

    tablePage_ = new QFrame(stack_);
    tablePage_->setObjectName(QStringLiteral("TableCardsTable"));
    tableColumn_ = new QVBoxLayout(tablePage_);
    tableColumn_->setContentsMargins(0, 0, 0, 0);
    tableColumn_->setSpacing(0);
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
    table_->setTabKeyNavigation(false);
    tableColumn_->addWidget(table_, 1);
    stack_->addWidget(tablePage_);

    cardsPage_ = new QWidget(stack_);
    auto* cl = new QVBoxLayout(cardsPage_);
    cl->setContentsMargins(0, 0, 0, 0);
    cardsScroll_ = new QScrollArea(cardsPage_);
    cardsScroll_->setWidgetResizable(true);
    cardsScroll_->setFrameShape(QFrame::NoFrame);
    cardsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardsBody_ = new QWidget(cardsScroll_);
    cardsColumn_ = new QVBoxLayout(cardsBody_);
    cardsColumn_->setContentsMargins(0, 0, 0, 0);
    cardsColumn_->addStretch();
    cardsScroll_->setWidget(cardsBody_);
    cl->addWidget(cardsScroll_, 1);
    stack_->addWidget(cardsPage_);

    auto stale = [this] {
        cardsStale_ = true;
        if (!wide_ && !busy_) rebuildCards();
        fitHeights();
    };
    connect(model_, &QAbstractItemModel::modelReset, this, stale);
    connect(model_, &QAbstractItemModel::rowsInserted, this, stale);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(model_, &QAbstractItemModel::dataChanged, this, stale);
    showPage();
}

void TableCardsView::setBreakpoint(int px) {
    breakpoint_ = px;
    if (measured_) applyWidth(width());
}

PagerBar* TableCardsView::addPager(const QString& noun) {
    if (!pager_) {
        pager_ = new PagerBar(noun, tablePage_);
        tableColumn_->addWidget(pager_);
    }
    return pager_;
}

void TableCardsView::setCardFactory(CardFactory factory) {
    factory_ = std::move(factory);
    cardsStale_ = true;
    if (!wide_ && !busy_) rebuildCards();
}

void TableCardsView::setLazyCards(bool lazy) {
    if (lazy == (lazy_ != nullptr)) return;
    if (lazy) {
        lazy_ = new LazyCardsList(cardsPage_);
        lazy_->setFactory([this](int row, QWidget* parent) { return factory_ ? factory_(row, parent) : nullptr; });
        cardsPage_->layout()->addWidget(lazy_);
    } else {
        delete lazy_;
        lazy_ = nullptr;
    }
    cardsScroll_->setVisible(!lazy_);
    cardsStale_ = true;
    if (!wide_ && !busy_) rebuildCards();
}

void TableCardsView::setTableHeader(QWidget* strip) {
    delete tableHeader_;
    tableHeader_ = strip;
    if (strip) {
        strip->setParent(tablePage_);
        tableColumn_->insertWidget(0, strip);
    }
}

QWidget* TableCardsView::cardsArea() const { return lazy_ ? lazy_->viewport() : cardsBody_; }

QList<QWidget*> TableCardsView::cards() const { return lazy_ ? lazy_->liveCards() : cards_; }

void TableCardsView::setFitToContent(bool fit) {
    fit_ = fit;
    if (fit) {
        table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        cardsScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    fitHeights();
}

void TableCardsView::fitHeights() {
    if (!fit_) return;
    const int header = table_->horizontalHeader()->sizeHint().height();
    const int rows = table_->verticalHeader()->length();
    const int bar = table_->horizontalScrollBar()->sizeHint().height();
    table_->setFixedHeight(header + rows + 2 * table_->frameWidth() + bar);
    cardsScroll_->setMinimumHeight(cardsBody_->sizeHint().height());
}

void TableCardsView::setBusy(bool busy) {
    busy_ = busy;
    showPage();
}

QWidget* TableCardsView::currentPage() const { return stack_->currentWidget(); }

void TableCardsView::rebuildCards() {
    cardsStale_ = false;
    struct Fit {
        TableCardsView* v;
        ~Fit() { v->fitHeights(); }
    } fitAfter{this};
    for (QWidget* c : cards_) delete c;
    cards_.clear();
    if (lazy_) {
        lazy_->reset(factory_ ? model_->rowCount() : 0);
        return;
    }
    if (!factory_) return;
    const int n = model_->rowCount();
    for (int r = 0; r < n; ++r) {
        QWidget* card = factory_(r, cardsBody_);
        if (!card) continue;
        cardsColumn_->insertWidget(cardsColumn_->count() - 1, card);
        cards_ << card;
    }
}

void TableCardsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth(event->size().width());
}

void TableCardsView::applyWidth(int width) {
    const bool wide = width >= breakpoint_;
    const bool first = !measured_;
    measured_ = true;
    if (wide == wide_ && !first) return;
    wide_ = wide;
    showPage();
    emit wideChanged(wide_);
}

void TableCardsView::showPage() {
    QWidget* page = busy_ ? busyPage_ : wide_ ? tablePage_ : cardsPage_;
    if (page == cardsPage_ && cardsStale_) rebuildCards();
    // Hidden pages do not size the stack, so a tall table leaves no gap above the cards.
    for (QWidget* p : {busyPage_, tablePage_, cardsPage_})
        p->setSizePolicy(p == page ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                         p == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    stack_->setCurrentWidget(page);
    stack_->updateGeometry();
}

#include "moc_table_cards_view.cpp"
