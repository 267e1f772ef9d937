/*
 * Shows one page of sales as a table or as cards over the same model, and reports clicks as
 * signals that carry the sale's id. A model reset forgets the old row widgets and marks the
 * table's buttons stale; mostrar() makes them again when the table is next shown, while cards are
 * made on request by the view through makeCard(). New rows therefore need a mostrar() call after
 * them, or the table has no buttons.
 */
#include "screens/ventas_registro/ventas_registro_lista.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "utils/theme_style.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/table_cards_view.h"

using ventas_model::Venta;

VentasRegistroLista::VentasRegistroLista(VentasRegistroTableModel* model, Config config, QWidget* parent)
    : QWidget(parent), model_(model), config_(std::move(config)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // Before the view's own handler (which may make the cards at once): a reset drops the
    // widgets of the old rows.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // These lists hold plain pointers to widgets owned by the view, which drops them when the
        // rows are reset; keeping the entries would leave dangling pointers for cards() and
        // actionButtons().
        cards_.clear();
        cardButtons_.clear();
        tableButtons_.clear();
        tableStale_ = true;
    });
    view_ = new TableCardsView(model_, this);
    // Ownership of the model passes to the view, so it is destroyed along with this list and the
    // creator must not delete it or share it with something that lives longer.
    model_->setParent(view_);
    view_->setEmptyText(config_.vacio);
    if (!config_.vacioNombre.isEmpty()) view_->emptyLabel()->setObjectName(config_.vacioNombre);
    // The cast is not checked at run time, so it relies on the table page being a QFrame.
    static_cast<QFrame*>(view_->tablePage())->setFrameShape(QFrame::StyledPanel);
    table_ = view_->table();
    table_->setAccessibleName(config_.tablaNombre);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Otherwise the last column, the one with the buttons, would grow to fill the window and
    // ignore its configured width.
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->verticalHeader()->setDefaultSectionSize(40);
    // Wide columns, so a narrow window scrolls instead of squeezing them.
    if (config_.anchoMinimo > 0) table_->horizontalHeader()->setMinimumSectionSize(config_.anchoMinimo);
    // Widths are matched by position, with "Acciones" last; columns beyond the end of the list
    // keep the default width.
    for (int c = 0; c < config_.anchos.size(); ++c) table_->setColumnWidth(c, config_.anchos[c]);
    connect(table_, &QTableView::activated, this, [this](const QModelIndex& idx) {
        const auto& ventas = model_->ventas();
        // The row is checked against the current sales before it is used as an index, and the id
        // is sent because a row number means nothing once the page changes.
        if (idx.isValid() && idx.row() < static_cast<int>(ventas.size()))
            emit facturaPedida(ventas[static_cast<size_t>(idx.row())].id);
    });
    if (!config_.cardsNombre.isEmpty()) view_->cardsArea()->setObjectName(config_.cardsNombre);
    view_->setCardFactory([this](int row, QWidget* parent) { return makeCard(row, parent); });
    pager_ = view_->addPager(QStringLiteral("ventas"));
    if (config_.pagersEnColor) pager_->paintSecondary();
    // A page change keeps the rows shown until the new page is stored.
    connect(pager_, &PagerBar::pageRequested, this, &VentasRegistroLista::paginaPedida);
    connect(view_, &TableCardsView::retryRequested, this, &VentasRegistroLista::reintentoPedido);
    col->addWidget(view_);
}

void VentasRegistroLista::setPage(int currentPage, int lastPage, long long total) {
    pager_->setPage(currentPage, lastPage, total);
}

// Clears any error left by an earlier read and has the table's buttons made again. The card lists
// need nothing here, since makeCard() empties them at row 0.
void VentasRegistroLista::nuevaPagina(bool tabla) {
    Q_UNUSED(tabla);
    tableButtons_.clear();
    tableStale_ = true;
    view_->setError({});
}

void VentasRegistroLista::mostrar(bool tabla) {
    tablaShown_ = tabla;
    // Buttons are made only when the table is wanted and its rows have changed, so switching back
    // and forth costs nothing. An empty page has no rows to serve and stays stale.
    if (tabla && tableStale_ && !model_->ventas().empty()) rebuildTableActions();
    view_->setView(tabla ? TableCardsView::View::Table : TableCardsView::View::Cards);
}

void VentasRegistroLista::setError(const QString& text) { view_->setError(text); }
// Null while no error is showing, so callers must test it before use.
QLabel* VentasRegistroLista::errorLabel() const { return view_->hasError() ? view_->errorLabel() : nullptr; }
QPushButton* VentasRegistroLista::retryButton() const { return view_->retryButton(); }
QLabel* VentasRegistroLista::emptyLabel() const { return view_->emptyLabel(); }

// Appends to `out` in display order: the invoice button first, then the collection button if
// offered, giving one or two entries per sale.
QWidget* VentasRegistroLista::actionsFor(const Venta& v, QWidget* parent, QList<QToolButton*>* out) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(2, 0, 2, 0);
    auto* factura = new QToolButton(box);
    factura->setIcon(MaterialIcons::icon(QStringLiteral("receipt"), QColor(QStringLiteral("#009688"))));
    factura->setToolTip(QStringLiteral("Ver factura"));
    factura->setAccessibleName(QStringLiteral("Ver factura"));
    factura->setFocusPolicy(Qt::StrongFocus);
    // The handlers capture the id and not `v`, which refers into the model's vector and is invalid
    // after the next setVentas().
    const long long id = v.id;
    connect(factura, &QToolButton::clicked, this, [this, id] { emit facturaPedida(id); });
    row->addWidget(factura);
    out->append(factura);
    // The callback is optional: when unset the collection button is not offered, and testing it
    // first avoids calling an empty std::function, which throws.
    if (config_.puedeCobrar && config_.puedeCobrar(v)) {
        auto* cobrar = new QToolButton(box);
        cobrar->setIcon(MaterialIcons::icon(QStringLiteral("payments"), currentThemeColors().success));
        const QString tip = ventas_registro::cobrarTooltip(v);
        cobrar->setToolTip(tip);
        cobrar->setAccessibleName(tip);
        cobrar->setFocusPolicy(Qt::StrongFocus);
        connect(cobrar, &QToolButton::clicked, this, [this, id] { emit cobroPedido(id); });
        row->addWidget(cobrar);
        out->append(cobrar);
    }
    row->addStretch();
    return box;
}

void VentasRegistroLista::rebuildTableActions() {
    tableStale_ = false;
    tableButtons_.clear();
    const auto& ventas = model_->ventas();
    // The model adds "Acciones" after the configured columns, so with 6 of them this is index 6 of
    // 7.
    const int acciones = model_->columnCount() - 1;
    for (int r = 0; r < static_cast<int>(ventas.size()); ++r) {
        QList<QToolButton*> buttons;
        // The table takes ownership of the widget and discards the one it held in that cell, so a
        // repeated rebuild does not pile up buttons.
        table_->setIndexWidget(model_->index(r, acciones),
                               actionsFor(ventas[static_cast<size_t>(r)], table_->viewport(), &buttons));
        // Adds one entry per row, even for a single button, so the index in tableButtons_ equals
        // the row number.
        tableButtons_ << buttons;
    }
}

// The view makes the cards row by row from the first, each time the page's rows change.
QWidget* VentasRegistroLista::makeCard(int r, QWidget* parent) {
    // Row 0 means a new round has begun; without the clearing, the new cards would be appended
    // after the old ones and the row numbers would no longer match.
    if (r == 0) {
        cards_.clear();
        cardButtons_.clear();
    }
    const auto& ventas = model_->ventas();
    // This check has to precede textosAt(), which indexes without one. The sales and their texts
    // have the same length, so it covers both.
    if (r < 0 || r >= static_cast<int>(ventas.size())) return nullptr;
    const ventas_registro::VentaTextos& t = model_->textosAt(r);
    auto* card = new QFrame(parent);
    card->setObjectName(config_.cardNombre);
    card->setFrameShape(QFrame::StyledPanel);
    auto* c = new QVBoxLayout(card);
    auto* head = new QLabel(QStringLiteral("Venta #") + t.id + QStringLiteral(" · ") + t.documento, card);
    QFont bf = head->font();
    bf.setBold(true);
    head->setFont(bf);
    c->addWidget(head);
    // `lineas` is called without a test, so the configuration must supply it wherever cards are
    // shown.
    for (const QString& line : config_.lineas(t)) {
        auto* l = new QLabel(line, card);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        c->addWidget(l);
    }
    QList<QToolButton*> buttons;
    c->addWidget(actionsFor(ventas[static_cast<size_t>(r)], card, &buttons));
    cardButtons_ << buttons;
    cards_ << card;
    return card;
}

// Gives an empty list for a row outside the page and also for a view whose buttons have not been
// made yet, so an empty answer does not mean that the sale lacks actions.
QList<QToolButton*> VentasRegistroLista::actionButtons(int row, bool tabla) const {
    const auto& list = tabla ? tableButtons_ : cardButtons_;
    return row >= 0 && row < list.size() ? list[row] : QList<QToolButton*>();
}

#include "moc_ventas_registro_lista.cpp"
