/*
 * Shows one page of sales either as a table or as a stack of cards, with a text in their place
 * when there are none. The rows come from the table model, which both views read by the same row
 * number; the buttons in them only emit signals carrying the sale's id. After the model gets a new
 * page the owner calls nuevaPagina() and then mostrar(), which builds the buttons or cards of the
 * view asked for and leaves the other until it is shown.
 */
#include "screens/ventas/registro/ventas_registro_lista.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "utils/theme_style.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"

using ventas_model::Venta;

namespace {

void ventasRegistroPintarPager(PagerBar* pager) {
    const QString bg = cssColor(currentThemeColors().secondary);
    pager->setStyleSheet(QStringLiteral(
        "#PagerBar { background: %1; border-radius: 8px; }"
        "#PagerBar QLabel, #PagerBar QPushButton, #PagerBar QToolButton { color: white; }"
        "#PagerBar QPushButton, #PagerBar QToolButton { background: transparent; border: none; padding: 4px 8px; }"
        "#PagerBar QToolButton:disabled { color: rgba(255,255,255,90); }").arg(bg));
}

}  // namespace

// The order of the three addWidget() calls fixes the page numbers mostrar() uses: 0 the empty
// text, 1 the table, 2 the cards.
VentasRegistroLista::VentasRegistroLista(VentasRegistroTableModel* model, Config config, QWidget* parent)
    : QStackedWidget(parent), model_(model), config_(std::move(config)) {
    empty_ = new QLabel(config_.vacio, this);
    if (!config_.vacioNombre.isEmpty()) empty_->setObjectName(config_.vacioNombre);
    empty_->setAlignment(Qt::AlignCenter);
    addWidget(empty_);

    auto* tablePage = new QFrame(this);
    tablePage->setFrameShape(QFrame::StyledPanel);
    auto* tpl = new QVBoxLayout(tablePage);
    table_ = new QTableView(tablePage);
    table_->setAccessibleName(config_.tablaNombre);
    // The table becomes the model's parent and deletes it with itself, so the caller must not
    // delete it or use it beyond this widget's life.
    model_->setParent(table_);
    table_->setModel(model_);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the row buttons instead of walking its cells.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(40);
    // Wide columns, so a narrow window scrolls instead of squeezing them.
    if (config_.anchoMinimo > 0) table_->horizontalHeader()->setMinimumSectionSize(config_.anchoMinimo);
    for (int c = 0; c < config_.anchos.size(); ++c) table_->setColumnWidth(c, config_.anchos[c]);
    connect(table_, &QTableView::activated, this, [this](const QModelIndex& idx) {
        const auto& ventas = model_->ventas();
        // The view's row is used directly as an index into ventas(), so the table must show the
        // model without sorting or filtering in between.
        if (idx.isValid() && idx.row() < static_cast<int>(ventas.size()))
            emit facturaPedida(ventas[static_cast<size_t>(idx.row())].id);
    });
    tpl->addWidget(table_, 1);
    tablePager_ = new PagerBar(QStringLiteral("ventas"), tablePage);
    tpl->addWidget(tablePager_);
    addWidget(tablePage);

    auto* cardsPage = new QFrame(this);
    cardsPage->setFrameShape(QFrame::StyledPanel);
    auto* cpl = new QVBoxLayout(cardsPage);
    cardsScroll_ = new QScrollArea(cardsPage);
    cardsScroll_->setWidgetResizable(true);
    cardsScroll_->setFrameShape(QFrame::NoFrame);
    cardsBody_ = new QWidget(cardsScroll_);
    if (!config_.cardsNombre.isEmpty()) cardsBody_->setObjectName(config_.cardsNombre);
    auto* cbl = new QVBoxLayout(cardsBody_);
    cbl->setSpacing(10);
    cardsScroll_->setWidget(cardsBody_);
    cpl->addWidget(cardsScroll_, 1);
    cardsPager_ = new PagerBar(QStringLiteral("ventas"), cardsPage);
    cpl->addWidget(cardsPager_);
    addWidget(cardsPage);

    for (PagerBar* p : {tablePager_, cardsPager_}) {
        if (config_.pagersEnColor) ventasRegistroPintarPager(p);
        // A page change keeps the rows shown until the new page is stored.
        connect(p, &PagerBar::pageRequested, this, &VentasRegistroLista::paginaPedida);
    }
}

void VentasRegistroLista::setPage(int currentPage, int lastPage, long long total) {
    for (PagerBar* p : {tablePager_, cardsPager_}) p->setPage(currentPage, lastPage, total);
}

// Call it with the same `tabla` as the mostrar() that follows: nuevaPagina(true) leaves
// tablaShown_ false, so mostrar(true) sees a difference and rebuilds, whereas mostrar(false) would
// find them equal and keep the old cards. The button and card lists are emptied at once, since
// they belong to the former page.
void VentasRegistroLista::nuevaPagina(bool tabla) {
    tableButtons_.clear();
    cardButtons_.clear();
    cards_.clear();
    tablaShown_ = !tabla;  // forces the shown view to be made again
}

void VentasRegistroLista::mostrar(bool tabla) {
    // Returns before tablaShown_ is touched, so a rebuild that is due stays due until there are
    // sales.
    if (model_->ventas().empty()) {
        setCurrentIndex(0);
        return;
    }
    if (tabla != tablaShown_) {
        if (tabla) rebuildTableActions();
        else rebuildCards();
        tablaShown_ = tabla;
    }
    setCurrentIndex(tabla ? 1 : 2);
}

// Makes the button strip for one sale; `out` receives the buttons in display order, the invoice
// first and the payment one, if allowed, second.
QWidget* VentasRegistroLista::actionsFor(const Venta& v, QWidget* parent, QList<QToolButton*>* out) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(2, 0, 2, 0);
    auto* factura = new QToolButton(box);
    factura->setIcon(MaterialIcons::icon(QStringLiteral("receipt"), QColor(QStringLiteral("#009688"))));
    factura->setToolTip(QStringLiteral("Ver factura"));
    factura->setAccessibleName(QStringLiteral("Ver factura"));
    factura->setFocusPolicy(Qt::StrongFocus);
    // The id is copied for the handlers because `v` refers to a row of the model, which may be
    // replaced while the button lives.
    const long long id = v.id;
    connect(factura, &QToolButton::clicked, this, [this, id] { emit facturaPedida(id); });
    row->addWidget(factura);
    out->append(factura);
    // An unset puedeCobrar counts as no.
    if (config_.puedeCobrar && config_.puedeCobrar(v)) {
        auto* cobrar = new QToolButton(box);
        cobrar->setIcon(MaterialIcons::icon(QStringLiteral("payments"), currentThemeColors().success));
        const QString tip = ventas_registro::cobrarTooltip(v);
        cobrar->setToolTip(tip);
        cobrar->setAccessibleName(tip);
        cobrar->setFocusPolicy(Qt::StrongFocus);
        connect(cobrar, &QToolButton::clicked, this, [this, id] { emit cobroPedido(static_cast<int>(id)); });
        row->addWidget(cobrar);
        out->append(cobrar);
    }
    row->addStretch();
    return box;
}

void VentasRegistroLista::rebuildTableActions() {
    tableButtons_.clear();
    const auto& ventas = model_->ventas();
    // The buttons go in the last column: with 8 columns, index 7.
    const int acciones = model_->columnCount() - 1;
    for (int r = 0; r < static_cast<int>(ventas.size()); ++r) {
        QList<QToolButton*> buttons;
        // The view takes ownership of the widget and deletes the one it held at that index before.
        table_->setIndexWidget(model_->index(r, acciones),
                               actionsFor(ventas[static_cast<size_t>(r)], table_->viewport(), &buttons));
        tableButtons_ << buttons;
    }
}

void VentasRegistroLista::rebuildCards() {
    auto* layout = static_cast<QVBoxLayout*>(cardsBody_->layout());
    // takeAt() hands over the item but not its widget, so both are disposed of; the closing
    // stretch has no widget. deleteLater() lets a card finish an event it is still handling.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    cards_.clear();
    cardButtons_.clear();
    const auto& ventas = model_->ventas();
    for (int r = 0; r < static_cast<int>(ventas.size()); ++r) {
        const ventas_registro::VentaTextos& t = model_->textosAt(r);
        auto* card = new QFrame(cardsBody_);
        card->setObjectName(config_.cardNombre);
        card->setFrameShape(QFrame::StyledPanel);
        auto* c = new QVBoxLayout(card);
        auto* head = new QLabel(QStringLiteral("Venta #") + t.id + QStringLiteral(" · ") + t.documento, card);
        QFont bf = head->font();
        bf.setBold(true);
        head->setFont(bf);
        c->addWidget(head);
        // Unlike puedeCobrar, lineas is called without a test, so it has to be set.
        for (const QString& line : config_.lineas(t)) {
            auto* l = new QLabel(line, card);
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            c->addWidget(l);
        }
        QList<QToolButton*> buttons;
        c->addWidget(actionsFor(ventas[static_cast<size_t>(r)], card, &buttons));
        cardButtons_ << buttons;
        cards_ << card;
        layout->addWidget(card);
    }
    layout->addStretch();
}

// Empty for a row out of range and for a view not yet built since nuevaPagina(). The pointers hold
// only until the next rebuild.
QList<QToolButton*> VentasRegistroLista::actionButtons(int row, bool tabla) const {
    const auto& list = tabla ? tableButtons_ : cardButtons_;
    return row >= 0 && row < list.size() ? list[row] : QList<QToolButton*>();
}

#include "moc_ventas_registro_lista.cpp"
