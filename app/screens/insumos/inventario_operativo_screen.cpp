/*
 * Shows the operational inventory as a filtered, paged list and starts the dialogs that change it.
 * The filter controls write their choice to state_ and call _load, whose reply goes back into
 * state_ and from there, through refresh, to the model and the pager. A separate read brings the
 * lists behind the selectors and the item form. Row actions are coroutines that wait for a dialog
 * or a request, and those that change data then reload the current page. The screen may be
 * destroyed during a wait, so members are touched afterwards only once a QPointer shows it still
 * exists.
 */
#include "screens/insumos/inventario_operativo_screen.h"

#include <limits>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/record_replies.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "core/session_view.h"
#include "screens/insumos/operativo_dialogs.h"
#include "services/inventario_operativo_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/confirm_dialog.h"
#include "widgets/retry_bar.h"
#include "widgets/fila_fluida.h"
#include "widgets/filtros_panel.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "screens/stock/stock_dialog_support.h"
#include "widgets/table_cards_view.h"

namespace sds = stock_dialog_support;

namespace {

// Window width from which the filter row sits above the list: at 900 it does, at 899 it moves into
// the "Filtros" panel.
constexpr int kOperativoAncho = 900;

// Only null is replaced by "0"; a value that is present keeps its own text.
QString textoOCero(const Json& item, const char* key) {
    const Json& v = fieldOrNull(item, key);
    return v.is_null() ? QStringLiteral("0") : json_readers::textOrEmpty(v);
}

// Anything but an array becomes an empty one, so fillCombos can loop over the result without
// checking its type.
Json listaOVacia(const Json& map, const char* key) {
    const Json& v = fieldOrNull(map, key);
    return v.is_array() ? v : Json::array();
}

}  // namespace

// The order matters here: the permissions are read first because _buildFiltros uses canCreate_,
// and the filter row must exist before filtrosFila_ receives it.
InventarioOperativoScreen::InventarioOperativoScreen(InventarioOperativoService& service, const SessionView& session,
                                                     QWidget* parent)
    : QWidget(parent), service_(service) {
    canCreate_ = session.hasPermission(QStringLiteral("inventario_operativo.crear"));
    canEdit_ = session.hasPermission(QStringLiteral("inventario_operativo.editar"));
    canDelete_ = session.hasPermission(QStringLiteral("inventario_operativo.eliminar"));
    canAdjust_ = session.hasPermission(QStringLiteral("inventario_operativo.ajustar"));
    // Either permission is enough, so a user who may only view the inventory can also open its
    // movements.
    canViewMovements_ = session.hasPermission(QStringLiteral("inventario_operativo.movimientos")) ||
                        session.hasPermission(QStringLiteral("inventario_operativo.ver"));

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);
    col->addWidget(makeScreenTitle(QStringLiteral("Inventario Operativo"), this), 0, Qt::AlignHCenter);

    _buildFiltros();
    wideHolder_ = new QWidget(this);
    auto* wideColumn = new QVBoxLayout(wideHolder_);
    wideColumn->setContentsMargins(0, 0, 0, 0);
    col->addWidget(wideHolder_);

    filtrosCard_ = new FiltrosPanel(this);
    col->addWidget(filtrosCard_);
    // The selectors' failed read, told under them with "Reintentar".
    filtrosFallo_ = new RetryBar(this);
    col->addWidget(filtrosFallo_);
    connect(filtrosFallo_, &RetryBar::retryRequested, this, [this] { _cargarForaneas(); });
    // The whole filter row, over the list when wide and inside "Filtros" when narrow.
    filtrosFila_.add({filtros_, {wideColumn}, {filtrosCard_->bodyLayout()}});

    model_ = new RowsTableModel(this);
    // The optional second function of a column names an icon; only "Estado" has one, chosen by the
    // same enAlerta test as its text.
    model_->setColumns({
        {QStringLiteral("Item"), [](const Json& r) { return json_readers::textOrEmpty(fieldOrNull(r, "nombre")); }},
        {QStringLiteral("Categoría"), [](const Json& r) { return _nombreRelacionado(fieldOrNull(r, "categoria")); }},
        {QStringLiteral("Presentación"), [](const Json& r) { return json_readers::textOrEmpty(fieldOrNull(r, "presentacion")); }},
        {QStringLiteral("Cantidad"), [](const Json& r) { return textoOCero(r, "cantidad_actual"); }},
        {QStringLiteral("Mínimo"), [](const Json& r) { return textoOCero(r, "stock_minimo"); }},
        {QStringLiteral("Proveedor"), [](const Json& r) { return _nombreRelacionado(fieldOrNull(r, "proveedor")); }},
        {QStringLiteral("Sucursal"), [](const Json& r) { return _nombreRelacionado(fieldOrNull(r, "sucursal")); }},
        {QStringLiteral("Estado"), [](const Json& r) { return enAlerta(r) ? QStringLiteral("Stock bajo") : QStringLiteral("OK"); },
         [](const Json& r) { return enAlerta(r) ? QStringLiteral("warning") : QStringLiteral("check_circle"); }},
    });
    // The lambda reads the permissions and state_.eliminando when it is called, so a change in
    // that flag needs the rows set again, as _eliminar does.
    model_->setActions(QStringLiteral("Acciones"), [this](const Json& r) { return _acciones(r); });
    view_ = new TableCardsView(model_, this);
    // Retries the page held in state_, which a failed request leaves unchanged, rather than going
    // back to page 1.
    connect(view_, &TableCardsView::retryRequested, this, [this] { _load(state_.currentPage); });
    QTableView* table = view_->table();
    table->setAccessibleName(QStringLiteral("Inventario operativo"));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Eight data columns plus the actions column. A new column needs another width here and a
    // higher bound in the loop.
    const int widths[] = {220, 150, 140, 90, 90, 160, 150, 110, 200};
    for (int c = 0; c < 9; ++c) table->setColumnWidth(c, widths[c]);
    view_->setEmptyText(QStringLiteral("Sin items operativos"));
    view_->setCardFactory([this](int row, QWidget* parent) { return _buildCard(row, parent); });
    col->addWidget(view_, 1);
    // Under the whole list, the count shown also while it is empty.
    pager_ = view_->addPager(QStringLiteral("registros"), TableCardsView::PagerPlace::UnderView);
    pager_->setWorded(true);

    model_->connectActions(view_->delegate(), this, [this](const Json& row, const QString& name) { runAction(row, name); });
    connect(pager_, &PagerBar::pageRequested, this, [this](int page) { _load(page); });
    // Keeps what the user chose, because refresh calls setOpen with this flag and would otherwise
    // undo the toggle.
    connect(filtrosCard_, &FiltrosPanel::openChanged, this, [this](bool open) {
        state_.filtrosAbiertos = open;
        refresh();
    });

    // Gives the filter row a place before the first show; applyLayout measures the real window
    // later, from showEvent and resizeEvent.
    filtrosFila_.apply(true);
    refresh();
    // Both at once: the list does not wait for the lookups.
    _cargarForaneas();
    // A QCoro task starts at once and goes on after its returned object is dropped, so each call
    // comes back at its first suspension and the constructor does not block.
    _load(1);
}

InventarioOperativoScreen::~InventarioOperativoScreen() = default;

// Builds the controls before connecting them, and needs canCreate_ to be set already.
void InventarioOperativoScreen::_buildFiltros() {
    filtros_ = new QWidget(this);
    auto* fila = new FilaFluida(filtros_, 8, 8);
    search_ = new QLineEdit(filtros_);
    search_->setPlaceholderText(QStringLiteral("Buscar"));
    search_->setAccessibleName(QStringLiteral("Buscar"));
    search_->setFixedWidth(280);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), palette().color(QPalette::Text), 18),
                       QLineEdit::LeadingPosition);
    categoriaCombo_ = new QComboBox(filtros_);
    categoriaCombo_->setAccessibleName(QStringLiteral("Categoría"));
    categoriaCombo_->setFixedWidth(220);
    sucursalCombo_ = new QComboBox(filtros_);
    sucursalCombo_->setAccessibleName(QStringLiteral("Sucursal"));
    sucursalCombo_->setFixedWidth(220);
    alertas_ = new QPushButton(QStringLiteral("Solo alertas"), filtros_);
    alertas_->setAccessibleName(QStringLiteral("Solo alertas"));
    alertas_->setCheckable(true);
    alertas_->setAutoDefault(false);
    actualizar_ = new QPushButton(
        MaterialIcons::icon(QStringLiteral("refresh"), palette().color(QPalette::ButtonText), 18),
        QStringLiteral("Actualizar"), filtros_);
    actualizar_->setAccessibleName(QStringLiteral("Actualizar"));
    actualizar_->setAutoDefault(false);
    nuevo_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                             QStringLiteral("Nuevo"), filtros_);
    nuevo_->setAccessibleName(QStringLiteral("Nuevo"));
    nuevo_->setAutoDefault(false);
    // Without the permission the button is hidden and left out of the row but still created, so
    // the connect below has a valid object.
    nuevo_->setVisible(canCreate_);
    for (QWidget* w : std::initializer_list<QWidget*>{search_, categoriaCombo_, sucursalCombo_, alertas_, actualizar_})
        fila->addWidget(w);
    if (canCreate_) fila->addWidget(nuevo_);
    // Gives both selectors their "Todas" entry before the first lookup reply arrives.
    fillCombos();

    // Typing alone loads nothing. The text is not kept in state_: _load reads the field itself, so
    // a term typed without Enter also takes effect when another filter or the pager starts a load.
    connect(search_, &QLineEdit::returnPressed, this, [this] { _load(1); });
    // activated is emitted for a user's choice and not for an index set by code, so refilling the
    // selector does not start a load.
    connect(categoriaCombo_, &QComboBox::activated, this, [this](int index) {
        const QVariant v = categoriaCombo_->itemData(index);
        // Each entry carries its id as text, with "all" for no filter, which is also the fallback
        // for an entry without data.
        state_.categoria = v.isValid() ? v.toString() : QStringLiteral("all");
        _load(1);
    });
    connect(sucursalCombo_, &QComboBox::activated, this, [this](int index) {
        const QVariant v = sucursalCombo_->itemData(index);
        state_.sucursal = v.isValid() ? v.toString() : QStringLiteral("all");
        _load(1);
    });
    connect(alertas_, &QPushButton::toggled, this, [this](bool on) {
        state_.soloAlertas = on;
        _load(1);
    });
    connect(actualizar_, &QPushButton::clicked, this, [this] { _load(1); });
    connect(nuevo_, &QPushButton::clicked, this, [this] { _abrirFormulario(); });
}

// Returns true when a filter had to be reset, which tells the caller that the list on screen no
// longer matches state_. Example: with "7" chosen and new ids 3 and 5, findData gives -1, the
// index becomes 0, the filter becomes "all" and the result is true. A filter already at "all" is
// found at index 0 and gives false.
bool InventarioOperativoScreen::fillCombos() {
    // A chosen entry the new lists no longer hold goes back to "Todas", and so does the
    // filter: the selector never shows "Todas" while the list is filtered by another id.
    auto fill = [](QComboBox* combo, const Json& rows, QString& chosen) {
        // Clearing and adding entries moves the current index; the blocker keeps those passing
        // changes from being signalled.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItem(QStringLiteral("Todas"), QStringLiteral("all"));
        for (const Json& r : rows) combo->addItem(json_readers::textOrEmpty(fieldOrNull(r, "nombre")), json_readers::textOrEmpty(fieldOrNull(r, "id")));
        const int at = combo->findData(chosen);
        combo->setCurrentIndex(std::max(0, at));
        if (at >= 0) return false;
        chosen = QStringLiteral("all");
        return true;
    };
    // Each result gets its own variable: joined directly with ||, a reset category would skip
    // filling the branch selector.
    const bool categoria = fill(categoriaCombo_, state_.categorias, state_.categoria);
    const bool sucursal = fill(sucursalCombo_, state_.sucursales, state_.sucursal);
    return categoria || sucursal;
}

// The last resize may have come before the screen was placed in its final window, so the width is
// measured again on show.
void InventarioOperativoScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyLayout();
}

void InventarioOperativoScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void InventarioOperativoScreen::applyLayout() {
    // The window's width decides, not the screen's own (the shell takes some of it).
    const bool wide = window()->width() >= kOperativoAncho;
    // Resizes come in quick succession, so the breakpoint and the refresh are left alone unless
    // apply returns true.
    if (!filtrosFila_.apply(wide)) return;
    // Any width reaches 0 and practically none reaches the largest int, so table or cards follow
    // the window's 900 px rule instead of the view's own width.
    view_->setBreakpoint(wide ? 0 : std::numeric_limits<int>::max());
    refresh();
}

// Copies state_ to the widgets and is called after each change to it that they must show. During a
// load the rows and pager keep their old content, so the new page replaces it in one step when
// loading ends.
void InventarioOperativoScreen::refresh() {
    wideHolder_->setVisible(filtrosFila_.isWide());
    filtrosCard_->setVisible(!filtrosFila_.isWide());
    filtrosCard_->setOpen(state_.filtrosAbiertos);
    actualizar_->setEnabled(!state_.loading);
    if (!state_.loading) {
        model_->setRows(state_.rows);
        pager_->setPage(state_.currentPage, state_.lastPage, state_.total);
    }
    view_->setBusy(state_.loading);
}

QLabel* InventarioOperativoScreen::vacioLabel() const { return view_->emptyLabel(); }

QList<RecordCard*> InventarioOperativoScreen::cards() const {
    QList<RecordCard*> out;
    for (QWidget* w : view_->cards())
        if (auto* c = qobject_cast<RecordCard*>(w)) out << c;
    return out;
}

std::optional<long long> InventarioOperativoScreen::_intValue(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_number_integer()) return value.get<long long>();
    const QString text = json_readers::textOrEmpty(value);
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Typed text as a JSON number: "12" stays an integer, "12.5" and ".5" become doubles, and text
// matching neither pattern, such as "abc", "12,5" or "1e3", gives 0.
Json InventarioOperativoScreen::_numValue(const QString& text) {
    static const QRegularExpression entero(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    static const QRegularExpression real(QStringLiteral(R"(^\s*[+-]?(\d+\.\d*|\.\d+)\s*$)"));
    if (entero.match(text).hasMatch()) {
        bool ok = false;
        const long long n = text.trimmed().toLongLong(&ok);
        // A whole number too large for 64 bits falls through and ends as 0, since the second
        // pattern requires a decimal point.
        if (ok) return n;
    }
    if (real.match(text).hasMatch()) return text.trimmed().toDouble();
    return 0;
}

QString InventarioOperativoScreen::_nombreRelacionado(const Json& value) {
    return value.is_object() ? json_readers::textOrEmpty(fieldOrNull(value, "nombre")) : QString();
}

// Relies on the flag in the row and compares no quantities. Only a JSON true counts: 1 or "true"
// reads as no alert.
bool InventarioOperativoScreen::enAlerta(const Json& item) {
    const Json& a = fieldOrNull(item, "alerta_activa");
    return a.is_boolean() && a.get<bool>();
}

QList<RowAction> InventarioOperativoScreen::_acciones(const Json& item) const {
    // A row whose id gives no integer can be acted on in no way.
    const bool id = _intValue(fieldOrNull(item, "id")).has_value();
    // runAction compares these exact names, so a renamed action must be changed there too or its
    // button does nothing.
    return {{QStringLiteral("Entrada"), id && canAdjust_, QStringLiteral("add_circle_outline")},
            {QStringLiteral("Salida"), id && canAdjust_, QStringLiteral("remove_circle_outline")},
            {QStringLiteral("Movimientos"), id && canViewMovements_, QStringLiteral("history")},
            {QStringLiteral("Editar"), id && canEdit_, QStringLiteral("edit")},
            {QStringLiteral("Eliminar"), id && canDelete_ && !state_.eliminando, QStringLiteral("delete")}};
}

// Tests the permissions and the deletion flag again, because a click delivered later may find a
// state other than the one that enabled its button.
void InventarioOperativoScreen::runAction(const Json& item, const QString& name) {
    if (name == QLatin1String("Entrada") && canAdjust_) _abrirAjuste(item, QStringLiteral("entrada"));
    else if (name == QLatin1String("Salida") && canAdjust_) _abrirAjuste(item, QStringLiteral("salida"));
    else if (name == QLatin1String("Movimientos") && canViewMovements_) _verMovimientos(item);
    else if (name == QLatin1String("Editar") && canEdit_) _abrirFormulario(item);
    else if (name == QLatin1String("Eliminar") && canDelete_ && !state_.eliminando) _eliminar(item);
}

QWidget* InventarioOperativoScreen::_buildCard(int row, QWidget* parent) {
    const Json& r = model_->rowAt(row);
    auto* card = new RecordCard(json_readers::textOrEmpty(fieldOrNull(r, "nombre")), parent);
    const bool alerta = enAlerta(r);
    card->setTrailingChip(alerta ? QStringLiteral("Stock bajo") : QStringLiteral("OK"),
                          alerta ? QStringLiteral("warning") : QStringLiteral("check_circle"));
    card->setProperty("alerta", alerta);
    card->addLine(QStringLiteral("Categoría: ") + _nombreRelacionado(fieldOrNull(r, "categoria")));
    card->addLine(QStringLiteral("Cantidad: ") + textoOCero(r, "cantidad_actual") + QStringLiteral(" / mínimo ") +
                  textoOCero(r, "stock_minimo"));
    const QString proveedor = _nombreRelacionado(fieldOrNull(r, "proveedor"));
    if (!proveedor.isEmpty()) card->addLine(QStringLiteral("Proveedor: ") + proveedor);
    for (const RowAction& a : _acciones(r)) card->addButton(a, RecordCard::ButtonStyle::Text);
    // r refers to a row inside the model, which a reload can replace while the card is still
    // shown, so the handler keeps its own copy.
    const Json copy = r;
    connect(card, &RecordCard::actionTriggered, this, [this, copy](const QString& name) {
        // Waits for the event loop so that the card's signal has returned first: an action such as
        // "Eliminar" sets the model's rows at once, which may rebuild the cards. With the screen
        // as context, the call is dropped if the screen is destroyed before it runs.
        QTimer::singleShot(0, this, [this, copy, name] { runAction(copy, name); });
    });
    return card;
}

// Reads one page with the current filters. Each call takes a new number and a reply is used only
// if its number is still the latest: when load 4 starts while 3 is waiting, 3 ends at the check
// without touching state_, and loading stays true until 4 finishes.
QCoro::Task<void> InventarioOperativoScreen::_load(int page) {
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    QPointer<InventarioOperativoScreen> self(this);
    try {
        auto request = service_.obtenerItems(page, search_->text().trimmed(), state_.categoria, state_.sucursal,
                                             state_.soloAlertas);
        const Json reply = co_await request;
        if (!self || seq != loadSeq_) co_return;  // closed, or a newer load wins
        record_replies::tomarPagina(record_replies::paginaConMeta(reply), state_, false);
    } catch (const std::exception& e) {
        // Errors follow the same rule, so an outdated load that fails shows no message over the
        // newer one.
        if (!self || seq != loadSeq_) co_return;
        const QString texto = QStringLiteral("Error cargando inventario: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        // A list that holds no rows says why, with "Reintentar", rather than look empty.
        if (model_->rowCount() == 0) view_->setError(texto);
    }
    if (!self || seq != loadSeq_) co_return;
    // Reached by success and failure alike. After a failed request state_ still holds the previous
    // rows and page, so refresh puts the pager back on the page that is really shown.
    state_.loading = false;
    refresh();
}

// Reads the lists for the selectors and the item form. Its counter is separate from loadSeq_, so a
// lookup read and a list load can overlap without discarding each other's reply.
QCoro::Task<void> InventarioOperativoScreen::_cargarForaneas() {
    const unsigned seq = ++foraneasSeq_;
    QPointer<InventarioOperativoScreen> self(this);
    filtrosFallo_->setRetrying(true);
    bool filtroPerdido = false;
    try {
        auto request = service_.obtenerForaneas();
        const Json reply = co_await std::move(request);
        if (!self || seq != foraneasSeq_) co_return;  // a newer read owns the selectors
        state_.categorias = listaOVacia(reply, "categorias");
        // Suppliers have no selector on this screen; they are kept for the item form.
        state_.proveedores = listaOVacia(reply, "proveedores");
        state_.sucursales = listaOVacia(reply, "sucursales");
        filtroPerdido = fillCombos();
        filtrosFallo_->setError(QString());
    } catch (const std::exception& e) {
        if (!self || seq != foraneasSeq_) co_return;
        const QString text = QStringLiteral("Error cargando filtros: ") + apiErrorText(e);
        ToastService::show(this, text, true);
        filtrosFallo_->setError(text);
    }
    filtrosFallo_->setRetrying(false);
    // No choice is offered while the selectors could not be read.
    categoriaCombo_->setEnabled(!filtrosFallo_->hasError());
    sucursalCombo_->setEnabled(!filtrosFallo_->hasError());
    // The rows were requested with an id that fillCombos has just dropped, so the list starts
    // again from page 1 with the filter now in state_.
    if (filtroPerdido) _load(1);
}

// Asks, deletes, reloads and then reports. The item is taken by value because the coroutine
// outlives the call that started it, and a reference could dangle after the first wait.
QCoro::Task<void> InventarioOperativoScreen::_eliminar(Json item) {
    if (state_.eliminando) co_return;
    QPointer<InventarioOperativoScreen> self(this);
    // "Eliminar" stays off from the question to the reply: one item is not confirmed twice.
    const auto ocupado = [self](bool on) {
        // Tested inside the lambda so that the catch block below can call it before knowing
        // whether the screen still exists.
        if (!self) return;
        self->state_.eliminando = on;
        // Setting the same rows again makes the actions be worked out anew with the changed flag.
        self->model_->setRows(self->state_.rows);
    };
    ocupado(true);
    auto asking = ConfirmDialog::ask(this, QStringLiteral("Eliminar item"),
                                     QStringLiteral("¿Eliminar ") + json_readers::textOrEmpty(fieldOrNull(item, "nombre")) +
                                         QStringLiteral(" del inventario operativo?"),
                                     QStringLiteral("Cancelar"), QStringLiteral("Eliminar"), false,
                                     ConfirmDialog::Tone::Danger);
    const std::optional<bool> answer = co_await asking;
    if (!self) co_return;
    // An empty answer counts as a refusal, just like false; only an explicit true goes on to
    // delete.
    if (answer != std::optional<bool>(true)) {
        ocupado(false);
        co_return;
    }
    try {
        const auto id = _intValue(fieldOrNull(item, "id"));
        // Thrown so that a bad id takes the same path as a failed request: the flag is released
        // and the user sees the reason.
        if (!id) throw JsonReadError(QStringLiteral("el item no tiene un id válido"));
        auto request = service_.eliminarItem(*id);
        co_await request;
    } catch (const std::exception& e) {
        ocupado(false);
        if (self) ToastService::show(this, QStringLiteral("Error eliminando item: ") + apiErrorText(e), true);
        co_return;
    }
    if (!self) co_return;
    // Released before the reload, so the rows it brings are shown with "Eliminar" available again.
    ocupado(false);
    auto reload = _load(state_.currentPage);
    co_await reload;
    // _load handles its own request errors, so this message appears even if the reload failed: it
    // reports the deletion, not the refreshed list.
    if (self) ToastService::show(this, QStringLiteral("Item eliminado"), false, true);
}

// Without an item, as "Nuevo" calls it, the form creates a record; with one, it edits that row. A
// result of false ends the coroutine with no reload.
QCoro::Task<void> InventarioOperativoScreen::_abrirFormulario(std::optional<Json> item) {
    QPointer<InventarioOperativoScreen> self(this);
    // The form gets the lists as last stored by _cargarForaneas and does not wait for a read still
    // in progress.
    Lookups lookups{state_.categorias, state_.proveedores, state_.sucursales};
    auto dialog = ItemOperativoDialog::run(this, service_, std::move(item), lookups);
    const bool saved = co_await dialog;
    if (!self || !saved) co_return;
    // The lookups first, so that a category created by name shows in the filters.
    auto lookupsReload = _cargarForaneas();
    co_await lookupsReload;
    if (!self) co_return;
    auto reload = _load(state_.currentPage);
    co_await reload;
    if (self) ToastService::show(this, QStringLiteral("Inventario actualizado"), false, true);
}

// Serves both directions: runAction passes "entrada" or "salida" as the type. After a save the
// current page is read again, so that the row's quantity and alert come from the service instead
// of being computed here.
QCoro::Task<void> InventarioOperativoScreen::_abrirAjuste(Json item, QString tipo) {
    QPointer<InventarioOperativoScreen> self(this);
    auto dialog = AjusteOperativoDialog::run(this, service_, std::move(item), tipo);
    const bool saved = co_await dialog;
    if (!self || !saved) co_return;
    auto reload = _load(state_.currentPage);
    co_await reload;
    if (self) ToastService::show(this, QStringLiteral("Movimiento registrado"), false, true);
}

// Reads the movements before opening anything, so a failure leaves just a message and no empty
// dialog. The list is not reloaded afterwards.
QCoro::Task<void> InventarioOperativoScreen::_verMovimientos(Json item) {
    QPointer<InventarioOperativoScreen> self(this);
    Json movimientos;
    try {
        const auto id = _intValue(fieldOrNull(item, "id"));
        if (!id) throw JsonReadError(QStringLiteral("el item no tiene un id válido"));
        auto request = service_.obtenerMovimientos(*id);
        movimientos = co_await request;
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, QStringLiteral("Error cargando movimientos: ") + apiErrorText(e), true);
        co_return;
    }
    if (!self) co_return;
    auto dialog = MovimientosOperativoDialog::run(this, json_readers::textOrEmpty(fieldOrNull(item, "nombre")), movimientos);
    co_await dialog;
}

QToolButton* InventarioOperativoScreen::filtrosHeader() const { return filtrosCard_->header(); }
QWidget* InventarioOperativoScreen::filtrosPanel() const { return filtrosCard_; }

#include "moc_inventario_operativo_screen.cpp"
