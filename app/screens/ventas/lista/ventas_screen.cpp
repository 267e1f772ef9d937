/*
 * Shows a paged, filterable list of sales or layaways as a table or as cards, and runs the actions
 * chosen on a row. Filter handlers write their choice into state_ and start obtenerVentas(), which
 * reads a page, fills the model and lets refreshView() bring the widgets in line with state_.
 * Actions from table, keyboard menu and cards meet in runAction(), which navigates or opens a
 * dialog; a change that succeeds reloads the current page. Network work runs in coroutines that
 * check after each wait whether the screen still exists. A user held to one branch gets no page
 * until that branch is known.
 */
#include "screens/ventas/lista/ventas_screen.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/toast_service.h"
#include "core/navigator.h"
#include "screens/ventas_registro/abonar_venta_dialog.h"
#include "screens/ventas/lista/rango_fechas_dialog.h"
#include "screens/ventas/lista/venta_card.h"
#include "screens/ventas/lista/venta_dialogs.h"
#include "screens/ventas/lista/ventas_table_model.h"
#include "models/json_readers.h"
#include "services/ventas_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/collapsible_filters.h"
#include "widgets/filter_combo.h"
#include "widgets/history_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/row_actions_accessible.h"
#include "widgets/styled_frame.h"
#include "widgets/table_cards_view.h"

namespace va = ventas_acciones;

namespace {
// Widths below this count as narrow: 799 px gets the collapsible filters and, in automatic mode,
// cards; 800 px gets the wide row and the table.
constexpr int kVentasNarrowWidth = 800;
// Pairs of the stored key and the label shown. usarVistaTabla() compares the keys, so a key
// changed here must change there as well.
const QList<QPair<QString, QString>> kVentasVistas = {
    {QStringLiteral("auto"), QStringLiteral("Automatica")},
    {QStringLiteral("movil"), QStringLiteral("Vista movil (cards)")},
    {QStringLiteral("tabla"), QStringLiteral("Tabla con scroll horizontal")}};

// The failure's text as the list shows it: every "Exception:" removed, then trimmed.
QString ventasErrorText(const std::exception& e) {
    QString t = apiErrorText(e);
    // Trimming has to come last, because each removal leaves its following space behind:
    // "Exception: Exception: Sin red" becomes "  Sin red" and then "Sin red".
    t.remove(QStringLiteral("Exception:"));
    return t.trimmed();
}

// An unset date becomes empty text, which is how obtenerVentas() passes on an open end of the
// range.
QString ventasIsoDate(const std::optional<QDate>& d) {
    return d ? d->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Goes or pushes through the app's navigator; false when it could not.
bool ventasNavegar(const QString& path, bool push) {
    Navigator* n = Navigator::instance();
    if (!n) return false;
    // Whatever the navigator throws becomes false, so callers have one failure to handle and can
    // choose whether to tell the user.
    try {
        if (push) n->push(path);
        else n->go(path);
        return true;
    } catch (...) {
        return false;
    }
}
}  // namespace

// The widgets must exist before anything else here, since fillCombos() and the loads write to
// them. A constructor cannot await, so the loads are started and left to run: each goes on to its
// first suspension at once and resumes later from the event loop, reporting its own failures as
// toasts.
VentasScreen::VentasScreen(VentasService& ventas, AuthService& auth, QString tipoRegistro, QString titulo,
                           QString rutaNuevo, QString rutaEditar, QWidget* parent)
    : QWidget(parent),
      ventas_(ventas),
      auth_(auth),
      tipoRegistro_(std::move(tipoRegistro)),
      titulo_(std::move(titulo)),
      rutaNuevo_(std::move(rutaNuevo)),
      rutaEditar_(std::move(rutaEditar)) {
    setObjectName(QStringLiteral("VentasScreen"));
    buildUi();
    // Start: the user's own branch, then the branch list and the first page side by side.
    aplicarSucursalRestringida(nullptr);
    fillCombos();
    obtenerSucursales();
    // A user held to one branch whose branch is not known yet waits for the branch list:
    // a first page of every branch would show sales that are not theirs.
    if (sucursalPendiente()) state_.loading = true;
    else obtenerVentas(1);
}

// True only for a non-administrator whose branch is still "all" while the branch list has not been
// read. Once sucursalesLeidas_ is set it stays false, so the flag also releases the loads that
// obtenerVentas() holds back.
bool VentasScreen::sucursalPendiente() const {
    return !auth_.hasRole() && state_.sucursal == QLatin1String("all") && !sucursalesLeidas_;
}

VentasScreen::~VentasScreen() = default;

// --- rules ----------------------------------------------------------------------------

bool VentasScreen::isNarrow() const { return width() < kVentasNarrowWidth; }

// An explicit choice wins over the width: with "movil" a 1200 px window still shows cards, and
// with "tabla" a 500 px one scrolls sideways. Only "auto" looks at narrow.
bool VentasScreen::usarVistaTabla(bool narrow) const {
    if (state_.vista == QLatin1String("tabla")) return true;
    if (state_.vista == QLatin1String("movil")) return false;
    return !narrow;
}

QToolButton* VentasScreen::filtrosToggle() const { return filters_->toggle(); }
bool VentasScreen::filterPanelShown() const { return filters_->isNarrow(); }

bool VentasScreen::listShown() const {
    QWidget* page = view_->currentPage();
    return page == view_->tablePage() || page == view_->cardsPage();
}

// Table and cards share one pager, so both accessors return the same widget.
PagerBar* VentasScreen::tablePager() const { return pager_; }
PagerBar* VentasScreen::cardsPager() const { return pager_; }
QWidget* VentasScreen::cardsArea() const { return view_->cardsArea(); }
QLabel* VentasScreen::emptyLabel() const { return view_->emptyLabel(); }
// Null unless the view is in its error state, so a caller must test the result before using it.
QLabel* VentasScreen::errorLabel() const { return view_->hasError() ? view_->errorLabel() : nullptr; }
QPushButton* VentasScreen::retryButton() const { return view_->retryButton(); }

// Reads the permissions afresh on each call. The model receives them with each page of rows and
// the card factory asks for them per card.
va::Permisos VentasScreen::permisos() const {
    va::Permisos p;
    p.esApartados = esApartados();
    p.editar = auth_.hasPermission(QStringLiteral("ventas.editar"));
    p.abonar = auth_.hasPermission(QStringLiteral("ventas.abonar"));
    p.anular = auth_.hasPermission(QStringLiteral("ventas.anular"));
    p.eliminar = auth_.hasPermission(QStringLiteral("ventas.eliminar"));
    p.admin = auth_.hasRole();
    return p;
}

// Empty text stands for both "nobody signed in" and "user without a branch";
// aplicarSucursalRestringida() treats the two alike.
QString VentasScreen::userSucursalId() const {
    if (const auto& u = auth_.user(); u && u->sucursalId) return QString::number(*u->sucursalId);
    return {};
}

// Picks the branch in order: the user's own, then, for a non-administrator, the first of the list
// given. With neither, state_ stays as it was. Passing nullptr means the list has not been read
// yet. An administrator with a branch starts on it too but keeps the chosen seller, whereas for
// others the seller goes back to "all".
void VentasScreen::aplicarSucursalRestringida(const Json* disponibles) {
    QString id = userSucursalId();
    const bool admin = auth_.hasRole();
    if (id.isEmpty() && !admin && disponibles && disponibles->is_array() && !disponibles->empty())
        id = json_readers::textAt((*disponibles)[0], "id");
    if (id.isEmpty()) return;
    state_.sucursal = id;
    if (!admin) state_.vendedor = QStringLiteral("all");
}

// --- loading --------------------------------------------------------------------------

QCoro::Task<void> VentasScreen::obtenerSucursales() {
    // The screen can be destroyed while a request is under way. The guard then turns null, and the
    // coroutine must leave before touching a member; every load below follows this pattern.
    QPointer<VentasScreen> self(this);
    try {
        Json lista = co_await ventas_.obtenerSucursales();
        if (!self) co_return;
        // Both values have to be taken before the flag is set and the branch applied: afterwards
        // sucursalPendiente() is false and the old branch is gone, and the test for a reload below
        // could not tell that a page is owed.
        const QString antes = state_.sucursal;
        const bool esperaba = sucursalPendiente();
        sucursalesLeidas_ = true;
        // Any reply other than an array becomes an empty one, so later loops and lookups always
        // meet an array.
        state_.sucursales = lista.is_array() ? lista : Json::array();
        aplicarSucursalRestringida(&state_.sucursales);
        fillCombos();
        // The constructor has already asked for the first page when the branch was known, so a
        // second load is made only if that page was held back or a non-administrator's branch has
        // just changed.
        if (esperaba || (!auth_.hasRole() && state_.sucursal != antes)) co_await obtenerVentas(1);
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString text = QStringLiteral("Error al obtener sucursales: ") + ventasErrorText(e);
        ToastService::show(this, text, true);
        // Without its branch the user sees no other branch's sales: the list says why and
        // "Reintentar" asks for the branches again.
        if (sucursalPendiente()) {
            state_.loading = false;
            refreshView();
            view_->setError(text);
            emit pageShown();
        }
    }
}

// Retries the step that failed. While the branch is unknown that is the branch list, whose success
// then loads page 1; otherwise it is the current page of sales. Loading is set here in the first
// case because obtenerSucursales() does not show itself as busy.
void VentasScreen::reintentar() {
    if (sucursalPendiente()) {
        state_.loading = true;
        refreshView();
        obtenerSucursales();
    } else {
        obtenerVentas(state_.currentPage);
    }
}

// The branch is taken by value: the coroutine keeps its own copy in its frame, while a reference
// to state_.sucursal could change during the wait.
QCoro::Task<void> VentasScreen::obtenerVendedores(QString sucursal) {
    QPointer<VentasScreen> self(this);
    try {
        QCoro::Task<Json> read = ventas_.listarVendedores(sucursal);
        Json lista = co_await std::move(read);
        if (!self) co_return;
        state_.vendedores = std::move(lista);
        fillCombos();
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, QStringLiteral("Error al obtener vendedores: ") + ventasErrorText(e), true);
    }
}

// Reads one page with the filters as they stand in state_. Every reload goes through here, and the
// number taken from loadSeq_ decides which of several overlapping requests may write to the list.
QCoro::Task<void> VentasScreen::obtenerVentas(int page) {
    QPointer<VentasScreen> self(this);
    // Calls made while the branch is pending, such as a search or a refresh, do nothing, but their
    // filters are already in state_ and apply to the page loaded once the branches arrive.
    if (sucursalPendiente()) co_return;
    // Each load takes the next number. If load 4 is waiting when a new filter starts load 5, the
    // reply to 4 finds 4 != 5 and is dropped, even when it arrives last.
    const quint64 seq = ++loadSeq_;
    state_.loading = true;
    refreshView();
    VentasFiltros filtros;
    filtros.sucursal = state_.sucursal;
    filtros.vendedor = state_.vendedor;
    // The state filter is sent as empty text for "all", unlike branch and seller, which go out
    // with the word itself.
    filtros.estado = state_.estado == QLatin1String("all") ? QString() : state_.estado;
    filtros.fechaDesde = ventasIsoDate(state_.fechaDesde);
    filtros.fechaHasta = ventasIsoDate(state_.fechaHasta);
    filtros.tipoRegistro = tipoRegistro_;
    // Kept in the coroutine's frame, so a search typed during the wait cannot alter this request.
    const QString busqueda = state_.busqueda;
    // Carries the error text out of the catch block, so that it is shown after loading has ended
    // and the view has been refreshed.
    QString failed;
    try {
        const Json reply = co_await ventas_.obtenerVentas(busqueda, page, filtros);
        if (!self || seq != loadSeq_) co_return;  // closed, or a newer load owns the list
        ventas_model::VentasResponse r = ventas_model::VentasResponse::fromJson(reply);
        state_.rows = std::move(r.data);
        state_.currentPage = int(r.currentPage);
        state_.lastPage = int(r.lastPage);
        state_.total = r.total;
        // Rows and permissions go in together, since the model works out each row's actions from
        // both.
        model_->setRows(state_.rows, permisos());
        // Clears an error left by an earlier attempt.
        view_->setError({});
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        const QString text = QStringLiteral("Error al obtener ventas: ") + ventasErrorText(e);
        ToastService::show(this, text, true);
        // Rows already shown stay; a list never read says why instead of "No hay ventas".
        if (!leidas_ || state_.rows.empty()) failed = text;
    }
    // Only the newest load gets this far, by success or by failure. An overtaken one has returned
    // above, so it cannot end the busy state that the newer load still needs.
    state_.loading = false;
    refreshView();
    if (failed.isEmpty()) {
        leidas_ = true;
    } else {
        view_->setError(failed);
    }
    // Sent after a failed load as well as a good one, but not by a load that was overtaken or held
    // back.
    emit pageShown();
}

// --- filters --------------------------------------------------------------------------

void VentasScreen::buscar(const QString& text) {
    state_.busqueda = text;
    // Each new filter starts again at page 1, because the present page may not exist in the new
    // result: page 7 of 9 is past the end once a search leaves 2 pages.
    obtenerVentas(1);
}

// Sellers are read per branch, so the chosen seller and the old list are dropped first; otherwise
// the sales request would combine the new branch with a seller of the former one. Sellers and
// sales are then read side by side.
void VentasScreen::elegirSucursal(const QString& value) {
    state_.sucursal = value.isEmpty() ? QStringLiteral("all") : value;
    state_.vendedor = QStringLiteral("all");
    state_.vendedores = Json::array();
    fillCombos();
    obtenerVendedores(state_.sucursal);
    obtenerVentas(1);
}

void VentasScreen::elegirVendedor(const QString& value) {
    state_.vendedor = value.isEmpty() ? QStringLiteral("all") : value;
    obtenerVentas(1);
}

void VentasScreen::elegirEstado(const QString& value) {
    state_.estado = value.isEmpty() ? QStringLiteral("all") : value;
    obtenerVentas(1);
}

// No request is needed: table and cards draw on the same rows, so changing the view only switches
// the page shown.
void VentasScreen::elegirVista(const QString& value) {
    state_.vista = value.isEmpty() ? QStringLiteral("auto") : value;
    fillCombos();
    refreshView();
}

void VentasScreen::aplicarRango(QDate desde, QDate hasta) {
    state_.fechaDesde = desde;
    state_.fechaHasta = hasta;
    // The load refreshes the view too, but it returns early while the branch is pending; this call
    // updates the button's text in that case as well.
    refreshView();
    obtenerVentas(1);
}

void VentasScreen::limpiarRango() {
    state_.fechaDesde.reset();
    state_.fechaHasta.reset();
    refreshView();
    obtenerVentas(1);
}

// An open end is left blank around the dash; only when both ends are unset does the text say so in
// words.
QString VentasScreen::rangoTexto() const {
    if (!state_.fechaDesde && !state_.fechaHasta) return QStringLiteral("Todas las fechas");
    auto dmy = [](const std::optional<QDate>& d) { return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    return dmy(state_.fechaDesde) + QStringLiteral(" - ") + dmy(state_.fechaHasta);
}

QCoro::Task<void> VentasScreen::elegirRango() {
    QPointer<VentasScreen> self(this);
    const auto r = co_await RangoFechasDialog::ask(this, state_.fechaDesde, state_.fechaHasta);
    // An empty result leaves the present range in place and causes no reload.
    if (!self || !r) co_return;
    aplicarRango(r->first, r->second);
}

// --- row actions ----------------------------------------------------------------------

void VentasScreen::runAction(const ventas_model::Venta& venta, const QString& key, bool fromCard) {
    const qint64 id = venta.id;
    if (key == va::kEditar) {
        const QString path = rutaEditar_ + QLatin1Char('/') + QString::number(id);
        // The card menu replaces the list; the table opens the editor on top of it.
        if (!ventasNavegar(path, !fromCard) && !fromCard)
            ToastService::show(this, QStringLiteral("No se pudo navegar a edición"), true);
        return;
    }
    if (key == va::kFactura) {
        if (!ventasNavegar(QStringLiteral("/ventas/factura/") + QString::number(id), true) && !fromCard)
            ToastService::show(this, QStringLiteral("No se pudo abrir la factura"), true);
        return;
    }
    if (key == va::kHistorial) {
        abrirHistorial(id);
        return;
    }
    // Captures the sale by value, because on the card path this runs later, when the caller's
    // object may be gone.
    auto open = [this, venta, key, fromCard] {
        // fromCard: the card menu's collect reloads whatever the result.
        if (key == va::kAbonar) abonar(venta.id, fromCard);
        else if (key == va::kNotas) abrirDialogo(int(VentaAccionDialog::Tipo::Notas), venta);
        else if (key == va::kAnular) abrirDialogo(int(VentaAccionDialog::Tipo::Anular), venta);
        else if (key == va::kEliminar) abrirDialogo(int(VentaAccionDialog::Tipo::Eliminar), venta);
    };
    if (!fromCard) {
        open();
        return;
    }
    // The menu closes first; the dialog opens only while the cards are still shown.
    QPointer<QWidget> cards = view_->cardsArea();
    // A zero delay runs the lambda on the next turn of the event loop. With this as context it is
    // dropped if the screen is destroyed first, so the captured this stays valid whenever it runs.
    QTimer::singleShot(0, this, [cards, open] {
        if (cards && cards->isVisible()) open();
    });
}

QCoro::Task<void> VentasScreen::abonar(qint64 id, bool fromCard) {
    QPointer<VentasScreen> self(this);
    const std::optional<bool> r = co_await AbonarVentaDialog::abrir(this, ventas_, id);
    if (!self) co_return;
    // The card menu reloads whatever the result; the table only after a payment.
    if (fromCard || (r && *r)) co_await obtenerVentas(state_.currentPage);
}

// The read is started first and handed to the dialog while still running, so the dialog awaits it.
// No member is used after the wait, which is why there is no guard here.
QCoro::Task<void> VentasScreen::abrirHistorial(qint64 id) {
    const QString idText = QString::number(id);
    QCoro::Task<std::vector<HistoryEntry>> entries = ventas_.listarHistorial(idText);
    const QString title = QStringLiteral("Historial de venta #") + idText;
    co_await HistoryDialog::show(this, std::move(entries), title);
}

void VentasScreen::abrirDialogo(int tipo, const ventas_model::Venta& venta) {
    auto* d = new VentaAccionDialog(VentaAccionDialog::Tipo(tipo), venta, this);
    dialog_ = d;
    // The dialog is wrapped in a guarded pointer at the moment of confirming, since it may be
    // closed while its request runs.
    connect(d, &VentaAccionDialog::confirmed, this, [this, d] { confirmarDialogo(QPointer<VentaAccionDialog>(d)); });
    d->open();
}

// Runs the confirmed request. On failure the dialog stays open and usable, with its text, for
// another try; on success it closes and the list is read again. Closing it early does not stop the
// request, and the result is still reported.
QCoro::Task<void> VentasScreen::confirmarDialogo(QPointer<VentaAccionDialog> dialog) {
    QPointer<VentasScreen> self(this);
    // A second confirmation during a request is ignored, so one dialog never has two requests
    // under way.
    if (!dialog || dialog->isBusy()) co_return;
    // Everything needed from the dialog is copied before the first wait, because Esc can close it
    // during the request.
    const auto tipo = dialog->tipo();
    const qint64 id = dialog->ventaId();
    const QString texto = dialog->texto();
    dialog->setBusy(true);
    QString exito, prefijo;
    bool neutral = false;
    try {
        // The error prefix is set before each wait and the success text after it, so the catch
        // block below already has the right prefix when the call throws.
        switch (tipo) {
        case VentaAccionDialog::Tipo::Eliminar:
            prefijo = QStringLiteral("Error al eliminar venta: ");
            co_await ventas_.eliminarVenta(id);
            exito = QStringLiteral("Venta eliminada permanentemente");
            break;
        case VentaAccionDialog::Tipo::Anular:
            prefijo = QStringLiteral("Error al anular: ");
            co_await ventas_.anularVenta(id, texto);
            exito = QStringLiteral("Venta anulada");
            break;
        case VentaAccionDialog::Tipo::Notas:
            prefijo = QStringLiteral("Error al actualizar notas: ");
            co_await ventas_.actualizarNotasVenta(id, texto);
            exito = QStringLiteral("Notas actualizadas");
            neutral = true;
            break;
        }
    } catch (const std::exception& e) {
        if (!self) co_return;
        ToastService::show(this, prefijo + ventasErrorText(e), true);
        // Enables the buttons again for a retry; the dialog may have gone during the wait, hence
        // the test.
        if (dialog) dialog->setBusy(false);
        emit actionDone();
        co_return;
    }
    if (!self) co_return;
    if (dialog) {
        dialog->setBusy(false);
        dialog->accept();
    }
    // The list is reloaded before the success toast, so the message appears over the updated rows.
    // This is a second wait, so the screen has to be checked again.
    co_await obtenerVentas(state_.currentPage);
    if (!self) co_return;
    ToastService::show(this, exito, false, !neutral);
    emit actionDone();
}

// --- view -----------------------------------------------------------------------------

void VentasScreen::buildUi() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);

    auto* bar = new QHBoxLayout();
    title_ = makeScreenTitle(titulo_, this);
    bar->addWidget(title_, 1);
    refresh_ = new QToolButton(this);
    refresh_->setText(QStringLiteral("⟳"));
    refresh_->setToolTip(QStringLiteral("Actualizar"));
    refresh_->setAccessibleName(QStringLiteral("Actualizar"));
    connect(refresh_, &QToolButton::clicked, this, [this] { obtenerVentas(state_.currentPage); });
    bar->addWidget(refresh_);
    col->addLayout(bar);

    filters_ = new CollapsibleFilters(this);
    QWidget* filtersBody = filters_->body();
    // Remembers whether the panel is open, so that layoutFilters() can restore it when the window
    // becomes narrow again.
    connect(filters_, &CollapsibleFilters::toggled, this, [this](bool on) { state_.filtrosExpandidos = on; });

    search_ = new QLineEdit(filtersBody);
    search_->setPlaceholderText(QStringLiteral("Buscar..."));
    search_->setAccessibleName(QStringLiteral("Buscar..."));
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), QColor(0x75, 0x75, 0x75), 18), QLineEdit::LeadingPosition);
    // The search runs on Enter, not on each keystroke, so typing causes no requests.
    connect(search_, &QLineEdit::returnPressed, this, [this] { buscar(search_->text()); });

    auto combo = [&](const QString& name) {
        auto* c = new QComboBox(filtersBody);
        c->setAccessibleName(name);
        return c;
    };
    sucursalCombo_ = combo(QStringLiteral("Sucursal"));
    vendedorCombo_ = combo(QStringLiteral("Vendedor"));
    estadoCombo_ = combo(QStringLiteral("Estado"));
    vistaCombo_ = combo(QStringLiteral("Vista de registros"));
    // The item data holds the key that is stored in state_ and later sent; the text is only the
    // label.
    estadoCombo_->addItem(QStringLiteral("Todos los Estados"), QStringLiteral("all"));
    for (const char* e : {"Pendiente", "Facturada", "Anulada"}) estadoCombo_->addItem(QString::fromLatin1(e), QString::fromLatin1(e));
    for (const auto& [v, l] : kVentasVistas) vistaCombo_->addItem(l, v);
    auto onChoice = [this](QComboBox* c, void (VentasScreen::*apply)(const QString&)) {
        // activated fires for choices made by the user, not for setCurrentIndex(), and
        // updatingCombos_ additionally mutes the handler while fillCombos() rebuilds the lists.
        connect(c, &QComboBox::activated, this, [this, c, apply](int) {
            if (!updatingCombos_) (this->*apply)(c->currentData().toString());
        });
    };
    onChoice(sucursalCombo_, &VentasScreen::elegirSucursal);
    onChoice(vendedorCombo_, &VentasScreen::elegirVendedor);
    onChoice(estadoCombo_, &VentasScreen::elegirEstado);
    onChoice(vistaCombo_, &VentasScreen::elegirVista);

    rangoBox_ = new QWidget(filtersBody);
    auto* rl = new QHBoxLayout(rangoBox_);
    rl->setContentsMargins(0, 0, 0, 0);
    rangoButton_ = new QPushButton(rangoBox_);
    rangoButton_->setIcon(MaterialIcons::icon(QStringLiteral("date_range"), palette().color(QPalette::Text), 18));
    rangoButton_->setAccessibleName(QStringLiteral("Rango de fechas"));
    rangoButton_->setAutoDefault(false);
    connect(rangoButton_, &QPushButton::clicked, this, [this] { elegirRango(); });
    limpiarRango_ = new QToolButton(rangoBox_);
    limpiarRango_->setText(QStringLiteral("✕"));
    limpiarRango_->setToolTip(QStringLiteral("Limpiar fechas"));
    limpiarRango_->setAccessibleName(QStringLiteral("Limpiar fechas"));
    connect(limpiarRango_, &QToolButton::clicked, this, &VentasScreen::limpiarRango);
    rl->addWidget(rangoButton_, 1);
    rl->addWidget(limpiarRango_);

    // Without this permission agregar_ is not created, so code that uses the button has to test it
    // for null.
    if (auth_.hasPermission(QStringLiteral("ventas.crear"))) {
        agregar_ = new QPushButton(filters_);
        agregar_->setIcon(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18));
        agregar_->setAutoDefault(false);
        connect(agregar_, &QPushButton::clicked, this, [this] { ventasNavegar(rutaNuevo_, false); });
    }
    col->addWidget(filters_);
    col->addSpacing(12);

    model_ = new VentasTableModel(this);
    view_ = new TableCardsView(model_, this);
    view_->setBusyName(QStringLiteral("Cargando ventas"));
    view_->setEmptyText(esApartados() ? QStringLiteral("No hay apartados disponibles")
                                      : QStringLiteral("No hay ventas disponibles"),
                        TableCardsView::EmptyPlace::Cards);
    setFrameLook(view_->tablePage(), QStringLiteral("VentasTablaCard"), outlinedLook(8, QStringLiteral("#e0e0e0")));
    view_->cardsArea()->setObjectName(QStringLiteral("VentasCards"));
    table_ = view_->table();
    table_->setAccessibleName(titulo_);
    delegate_ = new VentasTableDelegate(table_);
    table_->setItemDelegate(delegate_);
    // Its painted buttons (the row's actions, "Historial" under the id), told to assistive
    // technology as buttons.
    auto accionesEn = [](const QModelIndex& index) {
        QList<ventas_acciones::Accion> out;
        const auto* model = qobject_cast<const VentasTableModel*>(index.model());
        if (!model) return out;
        if (index.column() == VentasTableModel::Acciones) out = model->actionsAt(index.row());
        else if (index.column() == VentasTableModel::Id && model->historialAt(index.row()))
            out.append({ventas_acciones::kHistorial, QStringLiteral("Historial"), {}, {}});
        return out;
    };
    // Three callbacks: the names of a cell's buttons, the press of one by name, and their
    // rectangles. A press is matched by text and sent out as the delegate's own signal, so it
    // takes the same route to runAction() as any other press; texts within one cell therefore have
    // to differ.
    RowActionsAccessible::install(
        table_, {[accionesEn](const QModelIndex& index) {
                     QList<RowAction> out;
                     for (const auto& a : accionesEn(index)) out << RowAction(a.text);
                     return out;
                 },
                 [accionesEn, d = QPointer<VentasTableDelegate>(delegate_)](const QModelIndex& index, const QString& name) {
                     for (const auto& a : accionesEn(index))
                         if (d && a.text == name) emit d->actionTriggered(index.row(), a.key);
                 },
                 [accionesEn, table = table_](const QModelIndex& index) {
                     const QRect cell = table->visualRect(index);
                     if (index.column() == VentasTableModel::Id) return QList<QRect>{VentasTableDelegate::historialRect(cell)};
                     return VentasTableDelegate::actionRects(cell, int(accionesEn(index).size()));
                 }});
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setWordWrap(true);
    table_->setFrameShape(QFrame::NoFrame);
    // Fixed mode keeps users from dragging row heights; each row is 56 px, within the limits of 30
    // and 70.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setMinimumSectionSize(30);
    table_->verticalHeader()->setMaximumSectionSize(70);
    table_->verticalHeader()->setDefaultSectionSize(56);
    QHeaderView* header = table_->horizontalHeader();
    // The heading row takes the theme's one table colour, as every list does.
    header->setFixedHeight(44);
    header->setDefaultAlignment(Qt::AlignCenter);
    for (int c = 0; c < VentasTableModel::ColumnCount; ++c) header->resizeSection(c, VentasTableModel::columnWidth(c));
    // The invoice number is the sale's fiscal identifier: its column holds a whole one.
    const int numero = table_->fontMetrics().horizontalAdvance(QStringLiteral("000-000-00-00000000")) + 28;
    // Must follow the loop above, which would otherwise set the column back to its standard width.
    // The wider of the two is taken, so a large font widens the column and a small one does not
    // shrink it.
    header->resizeSection(VentasTableModel::Factura, std::max(VentasTableModel::columnWidth(VentasTableModel::Factura), numero));
    header->setStretchLastSection(true);
    connect(delegate_, &VentasTableDelegate::actionTriggered, this, [this](int row, const QString& key) {
        if (row >= 0 && row < model_->rowCount()) {
            // A local copy, since the action may start a reload that replaces the model's rows.
            const ventas_model::Venta venta = model_->rowAt(row);
            runAction(venta, key, false);
        }
    });
    // Keyboard users reach the row's buttons through a menu (Enter on the selected row).
    connect(table_, &QTableView::activated, this, [this](const QModelIndex& idx) {
        if (!idx.isValid() || idx.row() >= model_->rowCount()) return;
        const ventas_model::Venta venta = model_->rowAt(idx.row());
        // On the heap: the list may close while its menu is open, deleting its children.
        QPointer<QMenu> menu = new QMenu(this);
        if (model_->historialAt(idx.row())) menu->addAction(QStringLiteral("Historial"))->setData(va::kHistorial);
        for (const auto& a : model_->actionsAt(idx.row()))
            menu->addAction(MaterialIcons::icon(a.icon, a.color, 18), a.text)->setData(a.key);
        QPointer<VentasScreen> self(this);
        // exec() runs its own event loop, in which a reload can replace the rows or the screen can
        // be destroyed. That is why the sale was copied beforehand and both pointers are tested
        // afterwards.
        QAction* chosen = menu->exec(table_->viewport()->mapToGlobal(table_->visualRect(idx).center()));
        if (!menu || !self) return;
        // The key is read before the menu is deleted, because the chosen action belongs to the
        // menu and goes with it.
        const QString key = chosen ? chosen->data().toString() : QString();
        delete menu;
        if (!key.isEmpty()) runAction(venta, key, false);
    });
    // Builds a card on request for a row, or returns null for a row outside the model. The card's
    // handler holds its own copy of the sale, so it keeps acting on the right one even if the rows
    // change.
    view_->setCardFactory([this](int row, QWidget* parent) -> QWidget* {
        if (row < 0 || row >= model_->rowCount()) return nullptr;
        const ventas_model::Venta venta = model_->rowAt(row);
        auto* card = new VentaCard(venta, va::menu(venta, permisos()), parent);
        connect(card, &VentaCard::actionChosen, this, [this, venta](const QString& key) { runAction(venta, key, true); });
        return card;
    });
    pager_ = view_->addPager(QStringLiteral("ventas"));
    connect(pager_, &PagerBar::pageRequested, this, [this](int page) { obtenerVentas(page); });
    connect(view_, &TableCardsView::retryRequested, this, &VentasScreen::reintentar);
    col->addWidget(view_, 1);

    layoutFilters();
    refreshView();
}

// Rebuilds the branch and seller lists and puts all four combos on the values in state_. Call it
// after changing those lists or a choice from code; it starts no load.
void VentasScreen::fillCombos() {
    updatingCombos_ = true;
    const bool admin = auth_.hasRole();
    fillSucursalFilter(sucursalCombo_, state_.sucursales, state_.sucursal);
    vendedorCombo_->clear();
    vendedorCombo_->addItem(QStringLiteral("Todos los Vendedores"), QStringLiteral("all"));
    for (const Json& v : state_.vendedores)
        if (v.is_object())
            vendedorCombo_->addItem(
                json_readers::textAt(v, "nombre") + QLatin1Char(' ') + json_readers::textAt(v, "apellido"),
                json_readers::textAt(v, "usuario_id"));
    auto select = [](QComboBox* c, const QString& value) {
        const int i = c->findData(value);
        // A value not in the list gives -1 and falls back to the first entry; state_ itself is not
        // changed. This happens to a chosen seller, for example, while the seller list is empty.
        c->setCurrentIndex(i >= 0 ? i : 0);
    };
    select(sucursalCombo_, state_.sucursal);
    select(vendedorCombo_, state_.vendedor);
    select(estadoCombo_, state_.estado);
    select(vistaCombo_, state_.vista);
    sucursalCombo_->setVisible(admin);
    vendedorCombo_->setVisible(admin);
    updatingCombos_ = false;
}

// Arranges the same widgets for the present width, in a column when narrow and in one row when
// wide. Since they are reused, each branch has to undo the limits and visibility that the other
// one set.
void VentasScreen::layoutFilters() {
    const bool narrow = isNarrow();
    const bool admin = auth_.hasRole();
    QVBoxLayout* hostLayout = filters_->hostLayout();
    if (agregar_) {
        // The button changes place between the two layouts, so it is taken out of the host layout
        // before being added again below.
        hostLayout->removeWidget(agregar_);
        const QString t = esApartados() ? QStringLiteral("Agregar Apartado")
                                        : (narrow ? QStringLiteral("Agregar Venta") : QStringLiteral("Agregar"));
        agregar_->setText(t);
        agregar_->setAccessibleName(t);
    }
    if (narrow) {
        QVBoxLayout* v = filters_->layOutNarrow(state_.filtrosExpandidos);
        v->setSpacing(8);
        auto labelled = [&](const QString& label, QWidget* w) { filters_->addLabelled(v, label, w); };
        // Lifts the 140 to 250 px limits of the wide row, so the field can fill the whole column.
        search_->setMinimumWidth(0);
        search_->setMaximumWidth(QWIDGETSIZE_MAX);
        v->addWidget(search_);
        if (admin) {
            labelled(QStringLiteral("Sucursal"), sucursalCombo_);
            labelled(QStringLiteral("Vendedor"), vendedorCombo_);
        }
        labelled(QStringLiteral("Estado"), estadoCombo_);
        labelled(QStringLiteral("Vista de registros"), vistaCombo_);
        rangoBox_->setMaximumWidth(QWIDGETSIZE_MAX);
        v->addWidget(rangoBox_);
        // The wide branch hides this combo, so it has to be shown again here.
        vistaCombo_->show();
        if (agregar_) hostLayout->addWidget(agregar_);
    } else {
        filters_->layOutWide();
        auto* h = new QHBoxLayout(filters_->body());
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        h->addStretch();
        // Up to their widths, narrower where the window is: the row never pushes the screen
        // sideways (a 1280 px window with "Agregar Apartado").
        search_->setMinimumWidth(140);
        search_->setMaximumWidth(250);
        h->addWidget(search_, 1);
        for (QComboBox* c : {sucursalCombo_, vendedorCombo_, estadoCombo_}) {
            c->setMinimumWidth(120);
            c->setMaximumWidth(220);
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            c->setMinimumContentsLength(8);
            if (c != estadoCombo_ && !admin) continue;
            h->addWidget(c, 1);
        }
        rangoBox_->setMaximumWidth(320);
        h->addWidget(rangoBox_);
        if (agregar_) h->addWidget(agregar_);
        h->addStretch();
        vistaCombo_->hide();
    }
    // For non-administrators these two were left out of the layout but are still child widgets, so
    // they must be hidden or they would be drawn outside the arrangement.
    sucursalCombo_->setVisible(admin);
    vendedorCombo_->setVisible(admin);
}

// Brings pager, range text, view and busy state in line with state_. It reads nothing from the
// server and can be called at any time after buildUi().
void VentasScreen::refreshView() {
    pager_->setPage(state_.currentPage, state_.lastPage, state_.total);
    rangoButton_->setText(rangoTexto());
    limpiarRango_->setVisible(state_.fechaDesde || state_.fechaHasta);
    view_->setView(usarVistaTabla(isNarrow()) ? TableCardsView::View::Table : TableCardsView::View::Cards);
    // Calls setBusy() only on a real change, so repeated refreshes during one load do not start
    // the busy state again.
    if (state_.loading != view_->isBusy()) view_->setBusy(state_.loading);
}

void VentasScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // filters_ remembers the layout last applied, so work is done only when the limit is crossed:
    // going from 700 to 790 px changes nothing, from 799 to 800 rebuilds the filters.
    // refreshView() is needed too, because the automatic view follows the same limit.
    if (isNarrow() != filters_->isNarrow()) {
        layoutFilters();
        refreshView();
    }
}

#include "moc_ventas_screen.cpp"
