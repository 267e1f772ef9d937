/*
 * Lists purchases page by page under a text, branch, state and order filter, and starts the
 * actions on a row. Filters, pager and retry all lead to _load(), which reads one page into state_
 * and the model; refresh() then brings the controls in line with state_. Loads may overlap, and
 * loadSeq_ lets only the newest one change the list. A void runs through a dialog whose busy flag
 * also decides whether the row's action is on, and it ends with a reload of the current page.
 * Permissions are checked both when the actions are built and when one runs.
 */
#include "screens/compras/compras_screen.h"

#include <climits>
#include <utility>
#include <stdexcept>

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>

#include "core/api_error.h"
#include "core/branch_list_page.h"
#include "core/record_replies.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "screens/compras/anular_compra_dialog.h"
#include "screens/compras/recibo_compra_screen.h"
#include "services/compras_service.h"
#include "utils/theme_style.h"
#include "widgets/table_cards_view.h"
#include "widgets/wide_table.h"
#include "widgets/busy_indicator.h"
#include "widgets/filter_combo.h"
#include "widgets/search_field.h"
#include "screens/compras/comprobante_viewer.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/rows_table_model.h"

namespace {

// These texts are the buttons' names and also what runAction() compares to tell the actions apart,
// so both sides must use the same constants.
const QString kComprasVer = QStringLiteral("Ver");
const QString kComprasRecibo = QStringLiteral("Imprimir recibo");
const QString kComprasAnular = QStringLiteral("Anular compra");
const QString kComprasAnulada = QStringLiteral("Compra anulada");
// Position of "Comprobante" in the column list given to the model, counted from 0. It has to
// follow when a column is added or moved before it, or the buttons land in the wrong cells.
const int kComprasColComprobante = 5;

// Missing or null gives an empty text rather than "-", because the result is also parsed as an id
// and put into a route.
QString comprasTexto(const Json& row, const char* key) {
    const Json* v = row.is_object() ? json_readers::field(row, key) : nullptr;
    return v ? json_readers::textForm(*v) : QString();
}

// The `nombre` of the row's object under `key`; "-" when there is none.
QString comprasNombreDe(const Json& row, const char* key) {
    const Json* o = row.is_object() ? json_readers::field(row, key) : nullptr;
    const Json* nombre = o && o->is_object() ? json_readers::field(*o, "nombre") : nullptr;
    return nombre ? json_readers::textForm(*nombre) : QStringLiteral("-");
}

// Cuts at the 'T' without converting zones: "2024-05-03T23:30:00Z" shows "2024-05-03". A text with
// no 'T' stays whole, and a missing date stays empty.
QString comprasFecha(const Json& row) {
    const QString f = comprasTexto(row, "fecha");
    const qsizetype t = f.indexOf(QLatin1Char('T'));
    return t < 0 ? f : f.left(t);
}

// The total is shown as it was received, neither rounded nor regrouped.
QString comprasTotal(const Json& row) {
    const Json* v = row.is_object() ? json_readers::field(row, "total") : nullptr;
    return v ? json_readers::textForm(*v) : QStringLiteral("0.00");
}

// Only a JSON string counts as a receipt file; a number, an object or null reads as none.
QString comprasComprobante(const Json& row) {
    const Json* v = row.is_object() ? json_readers::field(row, "comprobante") : nullptr;
    return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
}

}  // namespace

// Either sign is enough: an `estado` of "anulada" in any letter case, or the flag `anulada` set to
// true. A flag sent as 1 or as text does not count.
bool ComprasScreen::anulada(const Json& row) {
    if (!row.is_object()) return false;
    const Json* estado = json_readers::field(row, "estado");
    if (estado && estado->is_string() &&
        QString::fromStdString(estado->get<std::string>()).toLower() == QLatin1String("anulada"))
        return true;
    const Json* flag = json_readers::field(row, "anulada");
    return flag && flag->is_boolean() && flag->get<bool>();
}

// An id that is missing or does not read as an integer becomes 0.
qint64 ComprasScreen::compraId(const Json& row) {
    return json_readers::parseInteger(comprasTexto(row, "id")).value_or(0);
}

ComprasScreen::ComprasScreen(ComprasService& service, const SessionView& session,
                             std::optional<qint64> sucursalUsuario, QWidget* parent)
    : QWidget(parent), service_(service), session_(session), sucursalUsuario_(sucursalUsuario) {
    setObjectName(QStringLiteral("ComprasScreen"));
    auto* col = new QVBoxLayout(this);
    // The bar gets the way to read the branches and refresh() as its callback. It is created
    // before the other widgets that refresh() uses, so its cargar() waits until the end of the
    // constructor.
    sucursalesFallo_ = new SucursalesFiltroBar([svc = &service_] { return svc->obtenerSucursales(); },
                                               state_.sucursales, [this] { refresh(); }, this);
    col->addWidget(sucursalesFallo_);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);
    auto* titleRow = new QHBoxLayout();
    titleRow->addStretch();
    titleRow->addWidget(makeScreenTitle(QStringLiteral("Compras"), this));
    titleRow->addStretch();
    col->addLayout(titleRow);

    const QString hint = QStringLiteral("Buscar (proveedor, comprobante, fecha, items...)");
    search_ = makeSearchField(hint, this);
    sucursalCombo_ = makeFilterCombo(QStringLiteral("Sucursal"), this);
    estadoCombo_ = makeFilterCombo(QStringLiteral("Estado"), this);
    // The second argument is the item's data, the value behind the text shown: "all" stands for no
    // state filter.
    estadoCombo_->addItem(QStringLiteral("Todos los Estados"), QStringLiteral("all"));
    for (const char* e : {"Pendiente", "Completada", "Anulada"})
        estadoCombo_->addItem(QString::fromLatin1(e), QString::fromLatin1(e));
    ordenCombo_ = makeFilterCombo(QStringLiteral("Orden"), this);
    addFechaOrdenItems(ordenCombo_);
    nueva_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), themeIconColor(), 18),
                             QStringLiteral("Nueva Compra"), this);
    nueva_->setAccessibleName(QStringLiteral("Nueva Compra"));
    nueva_->setAutoDefault(false);

    auto* filtrosHolder = new QWidget(this);
    // The row never holds the screen wider than its window: the width decides the layout.
    filtrosHolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    filtros_ = new QBoxLayout(QBoxLayout::LeftToRight, filtrosHolder);
    filtros_->setContentsMargins(0, 0, 0, 0);
    filtros_->addStretch();
    for (QWidget* w : {static_cast<QWidget*>(search_), static_cast<QWidget*>(sucursalCombo_),
                       static_cast<QWidget*>(estadoCombo_), static_cast<QWidget*>(ordenCombo_),
                       static_cast<QWidget*>(nueva_)})
        filtros_->addWidget(w);
    filtros_->addStretch();
    col->addWidget(filtrosHolder);
    // The row only turns into a column: the filters keep their places, at fixed widths in the row.
    const std::pair<QWidget*, int> enFila[] = {{search_, 260}, {sucursalCombo_, 220}, {estadoCombo_, 200}, {ordenCombo_, 200}};
    // "Nueva Compra" is not in this list because it has no fixed width; placeFilters() sets only
    // its alignment.
    for (const auto& [w, px] : enFila) filtrosFila_.add({.widget = w, .wideWidth = px});

    model_ = new RowsTableModel(this);
    // For a row with a receipt the "Comprobante" text is empty, since fillComprobantes() lays a
    // button over that cell and a text would show behind it.
    model_->setColumns({{QStringLiteral("#"), [](const Json& r) { return comprasTexto(r, "id"); }},
                        {QStringLiteral("Proveedor"), [](const Json& r) { return comprasNombreDe(r, "proveedor"); }},
                        {QStringLiteral("Fecha"), comprasFecha},
                        {QStringLiteral("Total"), comprasTotal},
                        {QStringLiteral("Sucursal"), [](const Json& r) { return comprasNombreDe(r, "sucursal"); }},
                        {QStringLiteral("Comprobante"),
                         [](const Json& r) { return comprasComprobante(r).isEmpty() ? QStringLiteral("-") : QString(); }}});
    model_->setActions(QStringLiteral("Acciones"), [this](const Json& r) { return actionsFor(r); });

    view_ = new TableCardsView(model_, this);
    // A retry asks for the page last shown, not for page 1.
    connect(view_, &TableCardsView::retryRequested, this, [this] { _load(state_.currentPage); });
    // A table at every width: a narrower window scrolls it sideways.
    view_->setBreakpoint(0);
    view_->setBusyName(QStringLiteral("Cargando compras"));
    view_->setEmptyText(QStringLiteral("Sin compras"));
    static_cast<QFrame*>(view_->tablePage())->setFrameShape(QFrame::StyledPanel);
    view_->tablePage()->layout()->setContentsMargins(4, 4, 4, 4);
    table_ = view_->table();
    // 1100 px of columns at least: a narrower window scrolls the table sideways.
    setUpWideTable(view_, QStringLiteral("Compras"), {70, 240, 120, 120, 200, 130, 220});
    delegate_ = view_->delegate();
    pager_ = view_->addPager(QStringLiteral("compras"));
    col->addWidget(view_, 1);

    // The text is searched on Enter, while the three combos load as soon as they change. All of
    // them go back to page 1, as a narrower result may not have the current page.
    connect(search_, &QLineEdit::returnPressed, this, [this] { _load(1); });
    followFilterCombo(sucursalCombo_, this, state_.sucursal, QStringLiteral("all"), [this] { _load(1); });
    followFilterCombo(estadoCombo_, this, state_.estado, QStringLiteral("all"), [this] { _load(1); });
    followFilterCombo(ordenCombo_, this, state_.orden, QStringLiteral("Fecha creado Desc"), [this] { _load(1); });
    connect(nueva_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/compras/nuevo")); });
    connect(delegate_, &RowActionsDelegate::actionTriggered, this, [this](int row, const QString& name) {
        // A dialog opens once the click is over.
        QTimer::singleShot(0, this, [this, row, name] { runAction(row, name); });
    });
    connect(pager_, &PagerBar::pageRequested, this, [this](int page) { _load(page); });

    // The branch is settled first because the next steps use it: refresh() selects it in the combo
    // and _load(1) sends it with the request.
    state_.sucursal = branch_list::defaultBranch(state_.sucursal, session_, sucursalUsuario_);
    refresh();
    // The branches and the first page are read side by side; neither waits for the other.
    sucursalesFallo_->cargar();
    _load(1);
}

ComprasScreen::~ComprasScreen() = default;

QWidget* ComprasScreen::currentContent() const { return view_->currentPage(); }
QLabel* ComprasScreen::vacioLabel() const { return view_->emptyLabel(); }
QWidget* ComprasScreen::tablePage() const { return view_->tablePage(); }

QPushButton* ComprasScreen::comprobanteButton(int row) const {
    // A row without a receipt has no widget in this cell, so the answer is null.
    QWidget* cell = table_->indexWidget(model_->index(row, kComprasColComprobante));
    return cell ? cell->findChild<QPushButton*>() : nullptr;
}

QCoro::Task<void> ComprasScreen::_load(int page) {
    QPointer<ComprasScreen> self(this);
    // With load 1 still running, a new filter starts load 2. When 1 comes back it finds loadSeq_
    // at 2 and leaves the rows, the error and the busy state alone.
    const quint64 seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    try {
        // The text is read from the field at each load, so changing the page also applies a text
        // typed but not yet confirmed with Enter.
        QCoro::Task<Json> request =
            service_.leerCompras(page, search_->text().trimmed(), state_.sucursal, state_.orden, state_.estado);
        const Json reply = co_await std::move(request);
        // This check must come before the one on loadSeq_, which is itself a member of the screen.
        if (!self) co_return;
        if (seq == loadSeq_) {
            // An HTML page or an empty body is a failed read, never "Sin compras".
            state_.setPage(record_replies::leerPagina(reply, page, QStringLiteral("la lista de compras no es una lista")));
            // The receipt buttons are tied to the indexes of the rows, so they are placed after
            // the model has the new ones.
            model_->setRows(state_.rows);
            fillComprobantes();
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        // The failure of a load that a newer one has replaced is not reported.
        if (seq == loadSeq_) {
            const QString texto = QStringLiteral("Error cargando compras: ") + apiErrorText(e);
            ToastService::show(this, texto, true);
            // A list that holds no rows says why, with "Reintentar", rather than "Sin compras".
            if (model_->rowCount() == 0) view_->setError(texto);
        }
    }
    // Only the newest load ends the busy state; an older one that finishes first must leave it on.
    if (seq == loadSeq_) {
        state_.loading = false;
        refresh();
    }
    // Sent for a failed load and for a replaced one as well, so it does not by itself mean that
    // new rows are in.
    emit loaded();
}

// True for the one row whose void is running: the dialog must be busy and hold the same id.
bool ComprasScreen::anulando(const Json& row) const {
    return anularDialog_ && anularDialog_->isBusy() && anularDialog_->compraId() == compraId(row);
}

QList<RowAction> ComprasScreen::actionsFor(const Json& row) const {
    QList<RowAction> out;
    if (session_.hasPermission(QStringLiteral("compras.ver"))) {
        out.append(RowAction(kComprasVer, true, QStringLiteral("visibility")));
        out.append(RowAction(kComprasRecibo, true, QStringLiteral("receipt_long")));
    }
    // A voided purchase keeps a switched-off "Compra anulada" in place of the action, and a
    // purchase being voided has its action off until the request ends.
    if (session_.hasPermission(QStringLiteral("compras.anular")))
        out.append(anulada(row) ? RowAction(kComprasAnulada, false, QStringLiteral("cancel"))
                                : RowAction(kComprasAnular, !anulando(row), QStringLiteral("cancel"), QColor(0xD3, 0x2F, 0x2F)));
    return out;
}

void ComprasScreen::runAction(int row, const QString& name) {
    // The action runs a moment after the click, and the rows may have changed by then, so the row
    // number is checked again.
    if (row < 0 || row >= model_->rowCount()) return;
    // A local copy of the row, so the steps below do not depend on the model keeping it.
    const Json r = model_->rowAt(row);
    if (name == kComprasVer && session_.hasPermission(QStringLiteral("compras.ver"))) {
        Navigator::go(QStringLiteral("/compras/ver/") + comprasTexto(r, "id"));
    } else if (name == kComprasRecibo && session_.hasPermission(QStringLiteral("compras.ver"))) {
        // An id that does not read asks for receipt 0, which the backend refuses.
        const qint64 id = compraId(r);
        Navigator::pushFullPage(new ReciboCompraScreen(id, service_));
    } else if (name == kComprasAnular && session_.hasPermission(QStringLiteral("compras.anular")) && !anulada(r)) {
        // A purchase without a supplier passes "-", which is not empty, so the dialog then shows
        // "Proveedor: -".
        _showAnularModal(compraId(r), comprasNombreDe(r, "proveedor"));
    }
}

void ComprasScreen::_showAnularModal(qint64 id, const QString& proveedor) {
    // One void at a time: while one runs, its dialog stays and no second one opens.
    if (anularDialog_ && anularDialog_->isBusy()) return;
    auto* d = new AnularCompraDialog(
        id, proveedor,
        QStringLiteral("Esta acción marcará la compra como Anulada y revertirá sus efectos en inventario según el "
                       "backend."),
        this);
    // The callback holds the dialog in a QPointer because the dialog can be gone before the
    // request that anular() starts is over.
    BusyConfirmDialog::openIn(anularDialog_, d, this, [this](QPointer<AnularCompraDialog> dialog) { anular(dialog); });
}

QCoro::Task<void> ComprasScreen::anular(QPointer<AnularCompraDialog> dialog) {
    QPointer<ComprasScreen> self(this);
    // A second confirmation while the request runs ends here, so one dialog does not send the same
    // void twice.
    if (!dialog || dialog->isBusy()) co_return;
    // The id and the notes are taken before the wait; the request then no longer needs the dialog.
    const qint64 id = dialog->compraId();
    const QString notas = dialog->notas();
    // The dialog turns busy before the actions are rebuilt, because anulando() reads that flag to
    // switch the row's action off.
    dialog->setBusy(true);
    model_->refreshActions();  // the row's void off while it runs
    // Keeps the reload out of the try block: trouble there must not be reported as "Error al
    // anular" once the void has gone through.
    bool ok = false;
    try {
        QCoro::Task<Json> request = service_.anularCompra(id, notas);
        co_await std::move(request);
        ok = true;
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, QStringLiteral("Error al anular: ") + apiErrorText(e), true);
    }
    if (!self) co_return;
    if (ok) {
        // The dialog is told of the success before the reload, so it does not have to wait for the
        // list.
        if (dialog) dialog->succeed();
        // The current page is read again so that the row shows its new state; the success message
        // waits for that read.
        QCoro::Task<void> reload = _load(state_.currentPage);
        co_await std::move(reload);
        if (!self) co_return;
        ToastService::show(this, QStringLiteral("Compra anulada correctamente"), false, true);
    }
    // After a failure this gives the buttons back with the notes still in place. As above, the
    // flag changes before the actions are rebuilt.
    if (dialog) dialog->setBusy(false);
    model_->refreshActions();
    // Sent after a failure too, once the buttons and the actions are back.
    emit anulacionDone();
}

// The parameter is taken by value, so the text lives in the coroutine and not in the button that
// was clicked.
QCoro::Task<void> ComprasScreen::verComprobante(QString comprobante) {
    QCoro::Task<void> viewer =
        showComprobanteViewerDialog(this, service_.client(), std::move(comprobante), QStringLiteral("Comprobante"));
    co_await std::move(viewer);
}

void ComprasScreen::fillSucursales() {
    const int count = state_.sucursales.is_array() ? int(state_.sucursales.size()) : 0;
    // Branch "3" with 12 entries gives "3-12". refresh() runs at the start and the end of each
    // load, and while the key is the same the combo is not filled again. A list not yet read
    // counts as 0, so its arrival changes the key.
    const QString key = state_.sucursal + QLatin1Char('-') + QString::number(count);
    if (key == sucursalesKey_) return;
    sucursalesKey_ = key;
    fillSucursalFilter(sucursalCombo_, state_.sucursales, state_.sucursal, SucursalEntries::EveryEntry);
}

void ComprasScreen::placeFilters() {
    const bool wide = width() >= kAnchoFiltros;
    // Both a resize and refresh() come through here; the direction is touched only when apply()
    // returns true.
    if (!filtrosFila_.apply(wide)) return;
    filtros_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // In the column the button keeps its own width at the left instead of stretching across; in
    // the row the alignment is cleared again.
    filtros_->setAlignment(nueva_, wide ? Qt::Alignment() : Qt::AlignLeft);
}

void ComprasScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFilters();
}

// One outlined "Ver" button per row that has a receipt file, "-" in the others.
void ComprasScreen::fillComprobantes() {
    for (int r = 0; r < model_->rowCount(); ++r) {
        const QString comprobante = comprasComprobante(model_->rowAt(r));
        // Rows without a file get no widget, which leaves the "-" from the model visible.
        if (comprobante.isEmpty()) continue;
        auto* cell = new QWidget(table_);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(6, 4, 6, 4);
        auto* ver = new QPushButton(QStringLiteral("Ver"), cell);
        ver->setAccessibleName(QStringLiteral("Ver comprobante"));
        ver->setToolTip(QStringLiteral("Ver comprobante"));
        ver->setAutoDefault(false);
        ver->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 4px; padding: 2px 12px; }"));
        row->addWidget(ver);
        row->addStretch();
        // The table takes ownership of the cell widget and with it the button inside.
        table_->setIndexWidget(model_->index(r, kComprasColComprobante), cell);
        // The click keeps the receipt's text, not the row number, so it opens this file whatever
        // the model holds by then.
        connect(ver, &QPushButton::clicked, this, [this, comprobante] { verComprobante(comprobante); });
    }
}

void ComprasScreen::refresh() {
    placeFilters();
    fillSucursales();
    filtros_registro::mostrarEstadoYOrden(estadoCombo_, ordenCombo_, state_);
    // Permissions are asked anew on every rebuild.
    nueva_->setVisible(session_.hasPermission(QStringLiteral("compras.crear")));
    // No new purchase can be started from here while a load runs.
    nueva_->setEnabled(!state_.loading);
    // During a load the pager keeps the page and the totals of the last result; it moves once the
    // load has ended.
    if (!state_.loading) pager_->setPage(state_.currentPage, state_.lastPage, state_.total);
    view_->setBusy(state_.loading);
}
// Null when no dialog has been opened or the last one is destroyed.
AnularCompraDialog* ComprasScreen::anularDialog() const { return anularDialog_.data(); }

#include "moc_compras_screen.cpp"
