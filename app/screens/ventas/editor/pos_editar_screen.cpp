/*
 * Edits one sale, stored or new, from loading to invoice. The constructor starts the loads, and
 * their answers land in state_, which the panels are drawn from; handlers change state_ and then
 * call refresh(), which redraws title, cart and payment card from it. A stored sale is read after
 * its edit lock is granted, when one is required, and cannot be sent until it has been read.
 * Invoicing first stores the sale, then invoices the id that this returned, while state_.ocupado
 * holds off edits. Coroutines keep a QPointer to the screen and test it after a wait, because the
 * screen can be closed meanwhile.
 */
#include "screens/ventas/editor/pos_editar_screen.h"
#include "core/honduras_clock.h"

#include <memory>
#include <tuple>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "models/json_readers.h"
#include "core/api_client.h"
#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/date_format.h"
#include "core/http_client.h"
#include "core/navigator.h"
#include "screens/ventas/documentos/cotizacion_pdf_screen.h"
#include "screens/ventas/editor/edit_lock.h"
#include "screens/ventas/editor/pago_card.h"
#include "screens/ventas/editor/pago_editor_dialog.h"
#include "screens/ventas/editor/pos_editar_logic.h"
#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "screens/ventas/pos/pos_cargas.h"
#include "screens/ventas/pos/pos_dialogs.h"
#include "screens/ventas/pos/pos_logic.h"
#include "screens/ventas/pos/pos_panes.h"
#include "services/clientes_service.h"
#include "services/insumos_service.h"
#include "services/productos_service.h"
#include "services/puntos_service.h"
#include "services/ventas_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/retry_bar.h"
#include "screens/insumos/seleccionar_insumos_dialog.h"

namespace {
constexpr int kEditorMargin = 12;

// The day that due-date limits and defaults count from. It comes from HondurasClock and not from
// QDate::currentDate(), so the limits do not follow the machine's own time zone.
QDate editorHoy() { return HondurasClock::today(); }
}  // namespace

// A ventaId below 1 opens the editor on a sale that does not exist yet. The order of the body
// matters: refresh() uses the lock and the panels, so both must exist before it, and the hooks
// must be handed over before the loads start.
PosEditarScreen::PosEditarScreen(ProductosService& productos, ClientesService& clientes, VentasService& ventas,
                                 CombosService& combos, qint64 ventaId, AuthService& auth, bool esVentaRapida,
                                 bool esApartado, QWidget* parent)
    : PosBase(productos, clientes, ventas, combos, auth, parent),
      ventaId_(ventaId),
      esVentaRapida_(esVentaRapida),
      esApartado_(esApartado) {
    setObjectName(QStringLiteral("PosEditarScreen"));
    if (ventaId >= 1) state_.ventaIdActual = ventaId;
    // The lock asks for the id through a callback instead of keeping a number, because a new sale
    // gets its id later, when guardarVentaInterna() first stores it.
    lock_ = new EditLock(ventas_, [this] { return ventaIdOperativo(); }, this);
    lock_->setLostHandler([this](QString message) { return handleLostEditLock(std::move(message)); });
    connect(lock_, &EditLock::changed, this, &PosEditarScreen::refresh);
    buildUi();
    Hooks comunes;
    comunes.refresh = [this] { refresh(); };
    comunes.entrada = [this](const std::vector<cart_item::CartItem>* lineas) { return state_.entradaEditor(lineas); };
    comunes.seleccionarCliente = [this](const clientes_model::Cliente& c) { seleccionarCliente(c); };
    // The seller the stored sale named wins over the default, whichever came first.
    comunes.conservarVendedor = [this] { return state_.vendedorDeVenta; };
    comunes.enviando = [this] { return state_.ocupado; };
    comunes.precioConPorcentaje = true;
    iniciar(state_, std::move(comunes));
    // Draws the empty editor at once. For a stored sale the save and invoice buttons stay disabled
    // here, since ventaLeida is not set until cargarVenta() succeeds.
    refresh();
    // Started one after the other; only the sale waits, for its lock.
    obtenerProductos();
    obtenerCategorias();
    obtenerMesas();
    obtenerVendedores();
    // Both branches lead to cargarVenta(), which returns at once for a new sale. With a lock
    // required, the read waits for the grant, so the lines shown are those stored once this editor
    // holds the sale.
    if (lock_->requerido()) abrirVentaProtegida();
    else cargarVenta();
    cargarInsumosEntregados();
    obtenerClientes();
    cargarConfigPuntos();
    cargarActividadEconomica();
}

// The lock holds callbacks that capture this screen, so it is told to stop here, before the
// members those callbacks use are destroyed.
PosEditarScreen::~PosEditarScreen() { lock_->dispose(); }

// ---- view ----

void PosEditarScreen::buildUi() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(kEditorMargin, 8, kEditorMargin, kEditorMargin);
    col->setSpacing(8);
    auto* bar = new QHBoxLayout();
    titulo_ = makeScreenTitle(QStringLiteral("POS"), this);
    bar->addWidget(titulo_, 1);
    cotizacion_ = new QToolButton(this);
    cotizacion_->setIcon(MaterialIcons::icon(QStringLiteral("picture_as_pdf"), themeIconColor()));
    cotizacion_->setToolTip(QStringLiteral("Imprimir cotización (carta)"));
    cotizacion_->setAccessibleName(QStringLiteral("Imprimir cotización (carta)"));
    bar->addWidget(cotizacion_);
    col->addLayout(bar);
    ventaFallo_ = new RetryBar(this);
    col->addWidget(ventaFallo_);
    // A retry asks for the lock again if it is required and not held; otherwise just the read is
    // repeated.
    connect(ventaFallo_, &RetryBar::retryRequested, this, [this] {
        ventaFallo_->setRetrying(true);
        if (lock_->requerido() && !lock_->tieneLock()) abrirVentaProtegida();
        else cargarVenta();
    });

    // The callback creates pagoCard_, and the connections further down use that pointer together
    // with cart_. They must therefore stay below this call.
    crearPaneles(col, [this] {
        catalogo_->setOrdenEditor();
        pagoCard_ = new PagoCard(this);
        cart_->addEditorParts(pagoCard_);
    });

    // A page of its own without a currency service: the quotation prints in the sale's own
    // currency, with no "Moneda: " choice.
    connect(cotizacion_, &QToolButton::clicked, this, [this] {
        Navigator::pushScreen(new CotizacionPdfScreen(ventaIdOperativo(), ventas_, nullptr));
    });
    // These slots drop the task they get. A QCoro task starts running at once and goes on without
    // its handle, so nobody awaits the result here, and each coroutine has to report its own
    // errors and check that the screen still exists.
    connect(cart_, &CartPanel::guardar, this, [this] { actualizarVenta(); });
    connect(cart_, &CartPanel::facturar, this, [this] { facturar(); });
    connect(cart_, &CartPanel::editarDescuento, this, [this] { abrirModalDescuento(); });
    connect(cart_, &CartPanel::editarPropina, this, [this] { abrirModalPropina(); });
    connect(cart_, &CartPanel::editarEnvio, this, [this] { abrirModalEnvio(); });

    connect(pagoCard_, &PagoCard::condicionElegida, this, &PosEditarScreen::setCondicionPago);
    connect(pagoCard_, &PagoCard::elegirFecha, this, [this] { elegirFechaVencimiento(); });
    connect(pagoCard_, &PagoCard::quitarFecha, this, [this] { setFechaVencimiento(std::nullopt); });
    connect(pagoCard_, &PagoCard::agregarPago, this, [this] { abrirModalPago(); });
    connect(pagoCard_, &PagoCard::eliminarPago, this, &PosEditarScreen::eliminarPago);
    connect(pagoCard_, &PagoCard::agregarInsumos, this, [this] { abrirDialogoInsumos(); });
    connect(pagoCard_, &PagoCard::eliminarInsumo, this, [this](int i) { eliminarInsumoEntregado(i); });
}

// Redraws the screen from state_ without changing it, so it can be called after any change and
// also to undo a choice that a widget shows but the state refused.
void PosEditarScreen::refresh() {
    const qint64 id = ventaIdOperativo();
    if (esApartado_) titulo_->setText(id < 1 ? QStringLiteral("Nuevo Apartado") : QStringLiteral("Editar Apartado"));
    else if (esVentaRapida_) titulo_->setText(QStringLiteral("Venta rápida"));
    else titulo_->setText(QStringLiteral("POS"));
    cotizacion_->setVisible(id > 0);

    // Computed once per redraw, so that the cart, the summary and the payment card show figures
    // from the same moment. totalCobro and pagos are whole cents: 15050 stands for 150.50.
    const auto t = state_.totalesEditor();
    catalogo_->mostrar(state_, false, false);
    CartPanelVista v = vistaCarrito(t);
    // The one condition shared by both buttons. A new sale (id below 1) needs no earlier read,
    // while a stored one must have been read, or saving would replace its lines with whatever the
    // cart holds. After a create whose answer had no id, creadaSinId keeps both buttons off,
    // because another press would store the sale twice.
    const bool puede = !state_.items.empty() && lock_->tieneLock() && !state_.ventaIncompleta && !state_.ocupado &&
                       !state_.cargaFallida() && (id < 1 || state_.ventaLeida) && !state_.creadaSinId;
    v.guardarHabilitado = puede;
    v.guardarTexto = esApartado_ ? QStringLiteral("Guardar Apartado") : QStringLiteral("Guardar");
    v.facturarTexto = esApartado_ ? QStringLiteral("Convertir en Factura") : QStringLiteral("Facturar");
    // A sale set aside must already be stored before it can be converted, whereas an ordinary new
    // sale may be invoiced directly, since facturar() stores it on the way.
    v.facturarHabilitado = puede && (!esApartado_ || id > 0);
    cart_->mostrar(v);
    panes_->mostrarResumen(int(state_.items.size()), t.unidades, t.totalCobro);

    PagoCardVista p;
    p.condicionPago = state_.condicionPago;
    p.fechaVencimiento = state_.fechaVencimiento;
    // The index is passed along because subtituloPago() looks up payment i's receipt in lists that
    // run parallel to state_.pagos.
    for (int i = 0; i < int(state_.pagos.size()); ++i)
        p.pagos.push_back({pos_editar::tituloPago(state_.pagos[size_t(i)]), pos_editar::subtituloPago(state_, i)});
    p.totalPagado = pos_totales::moneyCents(t.pagos);
    p.faltante = pos_totales::money(t.faltante());
    // On credit a payment can be added at any time here, and facturar() refuses an excess later.
    // On cash there must be something left to pay: 15000 to collect with 10000 paid leaves 5000
    // and enables it, while 15000 paid disables it.
    p.agregarPagoHabilitado = state_.condicionPago == QStringLiteral("Credito") || t.totalCobro - t.pagos > 0;
    for (const Json& r : state_.insumosEntregados) {
        // A record whose name is missing or is not text still gets a row, because the row's
        // position is the index that eliminarInsumoEntregado() receives. Skipping one would make
        // the buttons below it delete the wrong supply.
        const auto it = r.find("nombre");
        const QString nombre = it != r.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                                : QStringLiteral("Insumo");
        p.insumos.push_back({nombre, pos_editar::cantidadInsumo(r)});
    }
    p.insumosOcupado = state_.insumosOcupado;
    pagoCard_->mostrar(p);
}

// ---- parameters ----

void PosEditarScreen::setCliente(std::optional<qint64> id) {
    // While a send is running the choice is refused, and the redraw puts the panels back to what
    // the state still holds. The condition and due-date setters do the same.
    if (enviando()) return refresh();
    state_.clienteId = id;
    // The last argument is true here, in obtenerClientes() and in cargarVenta(), the places where
    // the chosen customer or the customer list changes; the plain redraw in refresh() passes
    // false.
    catalogo_->mostrar(state_, false, true);
    refresh();
    aplicarPrecioCliente();
}

void PosEditarScreen::seleccionarCliente(const clientes_model::Cliente& cliente) {
    if (enviando()) return;
    // Recorded as the sale's own customer too: a customer list answering later restores it.
    state_.clienteIdFijado = cliente.id;
    // The whole record is kept beside the id, because obtenerClientes() needs it to add a customer
    // that the loaded list does not contain.
    state_.clienteFijado = cliente;
    setCliente(cliente.id);
}

void PosEditarScreen::setCondicionPago(const QString& condicion) {
    if (enviando()) return refresh();
    // An empty choice counts as cash.
    state_.condicionPago = condicion.isEmpty() ? QStringLiteral("Contado") : condicion;
    // A cash sale has no due date, so going from credit to cash drops it, and going back to credit
    // does not bring the old date back.
    if (state_.condicionPago == QStringLiteral("Contado")) state_.fechaVencimiento.reset();
    refresh();
}

void PosEditarScreen::setFechaVencimiento(std::optional<QDate> fecha) {
    if (enviando()) return refresh();
    state_.fechaVencimiento = fecha;
    refresh();
}

// Earliest day the picker offers. A due date that has already passed stays selectable: with today
// the 10th, a due date of the 3rd gives the 3rd, and one of the 20th gives the 10th.
QDate PosEditarScreen::fechaMinima() const {
    const QDate hoy = editorHoy();
    return state_.fechaVencimiento && *state_.fechaVencimiento < hoy ? *state_.fechaVencimiento : hoy;
}

// The last day of the fifth year ahead, so in 2025 the limit is 31 December 2030, whatever the
// month.
QDate PosEditarScreen::fechaMaxima() const { return QDate(editorHoy().year() + 5, 12, 31); }

QCoro::Task<void> PosEditarScreen::elegirFechaVencimiento() {
    QPointer<PosEditarScreen> self(this);
    const QDate inicial = state_.fechaVencimiento.value_or(editorHoy());
    auto task = DatePickerDialog::pick(this, inicial, fechaMinima(), fechaMaxima());
    const std::optional<QDate> fecha = co_await std::move(task);
    // Closing the picker without a date keeps the current one; a date is removed through
    // quitarFecha instead.
    if (!self || !fecha) co_return;
    setFechaVencimiento(*fecha);
}

// ---- loads ----

QCoro::Task<void> PosEditarScreen::obtenerMesas() {
    QPointer<PosEditarScreen> self(this);
    auto task = cargarMesas();
    co_await std::move(task);
    if (!self) co_return;
    emit loadApplied(QStringLiteral("mesas"));
}

// Loads the customer list and settles who is selected. It may answer before or after the sale
// itself, so the customer recorded in clienteIdFijado must survive in either order.
QCoro::Task<void> PosEditarScreen::obtenerClientes() {
    QPointer<PosEditarScreen> self(this);
    auto task = pos_cargas::clientes(clientes_);
    auto clientes = co_await std::move(task);
    if (!self) co_return;
    if (clientes) {
        // The recorded customer may be absent from the list. With customers 4 and 9 loaded and 12
        // recorded, 12 is put at the front, so that the id selected below has an entry to show.
        if (state_.clienteIdFijado && state_.clienteFijado) {
            bool listed = false;
            for (const auto& c : *clientes) listed = listed || c.id == *state_.clienteIdFijado;
            if (!listed) clientes->insert(clientes->begin(), *state_.clienteFijado);
        }
        state_.clientes = std::move(*clientes);
        // The recorded customer wins over the list. Without one, the first entry is selected, and
        // an empty list leaves the selection as it was.
        if (state_.clienteIdFijado) state_.clienteId = state_.clienteIdFijado;
        else if (!state_.clientes.empty()) state_.clienteId = state_.clientes.front().id;
        catalogo_->mostrar(state_, false, true);
        refresh();
        aplicarPrecioCliente();
    } else {
        toast(QStringLiteral("Error al obtener clientes"), true);
    }
    emit loadApplied(QStringLiteral("clientes"));
}

QCoro::Task<void> PosEditarScreen::cargarConfigPuntos() {
    // abrirModalPago() calls this again after a failure, so a second read must not start while one
    // is still running. Both outcomes clear the flag before they signal.
    if (puntosCargando_) co_return;
    puntosCargando_ = true;
    QPointer<PosEditarScreen> self(this);
    auto client = std::shared_ptr<PuntosService>(new PuntosService(ventas_.client()));
    Json r;
    try {
        auto task = client->leerConfiguracion();
        r = co_await std::move(task);
    } catch (const std::exception& e) {
        if (!self) co_return;
        puntosCargando_ = false;
        // The failure is kept as text and not shown here. abrirModalPago() passes it to the
        // payment dialog, and a later successful read clears it.
        state_.falloPuntos = QStringLiteral("No se pudo cargar la configuración de puntos: ") + apiErrorText(e);
        emit loadApplied(QStringLiteral("puntos"));
        co_return;
    }
    if (!self) co_return;
    puntosCargando_ = false;
    state_.falloPuntos.clear();
    // The settings may come as a list of rows or as a single object, and the first row is used:
    // [{"valor_punto": 0.5}] gives 0.5. A missing or unreadable value gives 0, and an answer of
    // another shape leaves the previous value in place.
    if (r.is_array() && !r.empty()) r = r.front();
    if (r.is_object()) {
        const auto it = r.find("valor_punto");
        state_.valorPunto = it == r.end() ? 0.0 : json_readers::tolerantReal(&*it).value_or(0.0);
    }
    emit loadApplied(QStringLiteral("puntos"));
}

QCoro::Task<void> PosEditarScreen::abrirVentaProtegida() {
    QPointer<PosEditarScreen> self(this);
    auto task = lock_->acquire();
    const bool granted = co_await std::move(task);
    // Without the lock the sale is not read, so ventaLeida stays unset and refresh() keeps saving
    // and invoicing disabled.
    if (!self || !granted) co_return;
    auto load = cargarVenta();
    co_await std::move(load);
}

// Reads the stored sale into the editor, on opening and again on a retry. A new sale has nothing
// to read and leaves without a signal.
QCoro::Task<void> PosEditarScreen::cargarVenta() {
    const qint64 id = ventaIdOperativo();
    if (id < 1) co_return;
    QPointer<PosEditarScreen> self(this);
    VentasService* service = &ventas_;
    Json venta;
    bool leida = false;
    QString error;
    try {
        auto task = service->obtenerVenta(id);
        venta = co_await std::move(task);
        leida = true;
    } catch (const std::exception& e) {
        error = apiErrorText(e);
    }
    if (!self) co_return;
    ventaFallo_->setRetrying(false);
    // Filled on a copy and applied whole: a sale read halfway would overwrite the stored one.
    PosEditarState copia = state_;
    // The copy was taken after the wait, so customers, sellers or settings that other loads stored
    // in the meantime are part of it and are not lost when it replaces state_.
    try {
        // A failed request is thrown again here so that it shares one path with a sale that
        // arrived but could not be read. In the second case error is empty, and the bar shows the
        // bare message.
        if (!leida) throw std::runtime_error("sin venta");
        pos_editar::llenarDesdeVenta(copia, venta);
    } catch (const std::exception&) {
        // Set on state_ itself, since the half-filled copy is discarded. It keeps the buttons
        // disabled until a retry succeeds.
        state_.ventaIncompleta = true;
        ventaFallo_->setError(QStringLiteral("No se pudo cargar la venta") +
                              (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
        refresh();
        toast(QStringLiteral("No se pudo cargar la venta"), true);
        emit loadApplied(QStringLiteral("venta"));
        co_return;
    }
    // The copy may carry this flag over from an earlier failed attempt, so it has to be cleared
    // before the copy is applied.
    copia.ventaIncompleta = false;
    copia.ventaLeida = true;
    ventaFallo_->setError(QString());
    state_ = std::move(copia);
    catalogo_->mostrar(state_, false, true);
    refresh();
    emit carritoCambiado();
    emit loadApplied(QStringLiteral("venta"));
}

// ---- cart ----

void PosEditarScreen::clearCart() {
    if (enviando()) return;
    state_.costoEnvio = 0;
    PosBase::clearCart();
}

QCoro::Task<void> PosEditarScreen::abrirModalEnvio() {
    QPointer<PosEditarScreen> self(this);
    auto task = MontoDialog::ask(this, MontoDialog::Tipo::Envio, state_.costoEnvio);
    const std::optional<double> nuevo = co_await std::move(task);
    // The send state is checked again after the dialog, because a save may have started while it
    // was open.
    if (!self || !nuevo || enviando()) co_return;
    const double antes = state_.costoEnvio;
    // The amount is tried in the state first, because the totals are computed from there. If they
    // exceed the limit, the previous amount is put back before anything is redrawn.
    state_.costoEnvio = *nuevo;
    if (state_.totalesEditor().excede) {
        state_.costoEnvio = antes;
        toast(QStringLiteral("Monto demasiado grande"), true);
    }
    refresh();
}

QCoro::Task<void> PosEditarScreen::abrirModalDescuento() {
    return pedirDescuento(QStringLiteral("Subtotal productos: ") +
                          pos_totales::moneyCents(state_.totalesEditor().subtotalProductos));
}

QCoro::Task<void> PosEditarScreen::abrirModalPropina() { return pedirPropina(true); }

// ---- payments ----

double PosEditarScreen::saldoDisponible() const {
    // The customer's balance less what the payments already listed take from it, so that the same
    // money is not offered twice. A balance of 500 with balance payments of 120.50 and 80 leaves
    // 299.50. No customer counts as a balance of 0.
    const auto* c = state_.clienteSeleccionado();
    double usado = 0;
    for (const auto& p : state_.pagos)
        if (p.metodo == QStringLiteral("Saldo")) usado += p.monto;
    return pos_totales::round2((c ? c->saldo.value_or(0.0) : 0.0) - usado);
}

double PosEditarScreen::puntosDisponibles() const {
    // Works like saldoDisponible(), but it adds up the points of each payment and not its amount,
    // since the two are different units.
    const auto* c = state_.clienteSeleccionado();
    double usados = 0;
    for (const auto& p : state_.pagos)
        if (p.metodo == QStringLiteral("Puntos")) usados += p.puntos.value_or(0.0);
    return pos_totales::round2((c ? c->puntos.value_or(0.0) : 0.0) - usados);
}

QCoro::Task<void> PosEditarScreen::abrirModalPago() {
    QPointer<PosEditarScreen> self(this);
    const auto t = state_.totalesEditor();
    // A snapshot for the dialog: what changes in state_ while it is open does not reach it.
    // Amounts go over in currency units, so 15050 cents become 150.5.
    PagoEditorContexto c;
    c.pendiente = t.faltante();
    c.totalCobro = double(t.totalCobro) / 100.0;
    c.saldoDisponible = saldoDisponible();
    c.puntosDisponibles = puntosDisponibles();
    c.valorPunto = state_.valorPunto;
    c.falloPuntos = state_.falloPuntos;
    // A failed settings read is told in the dialog and tried again for the next payment.
    if (!state_.falloPuntos.isEmpty()) cargarConfigPuntos();
    c.hayCliente = state_.clienteSeleccionado() != nullptr;
    c.esRestaurante = state_.esRestaurante();
    auto task = PagoEditorDialog::pedir(this, c);
    std::optional<PagoDraft> draft = co_await std::move(task);
    if (!self || !draft) co_return;
    agregarPago(draft->pago, draft->comprobanteBytes, draft->comprobanteNombre);
}

void PosEditarScreen::agregarPago(const pagos_model::Pago& pago, std::optional<QByteArray> bytes,
                                  std::optional<QString> nombre) {
    // The invoice sends the payments its cash check passed.
    if (enviando()) return;
    // The three lists are parallel, so a payment without a receipt still adds an empty entry to
    // the other two. Leaving it out would attach later receipts to the wrong payment.
    state_.pagos.push_back(pago);
    state_.comprobantesBytes.push_back(std::move(bytes));
    state_.comprobantesNombres.push_back(std::move(nombre));
    refresh();
}

void PosEditarScreen::eliminarPago(int index) {
    if (enviando()) return;
    if (index < 0 || index >= int(state_.pagos.size())) return;
    // The same position is removed from all three lists: deleting payment 1 of 0 to 2 moves
    // payment 2 and its receipt to position 1 together. The bounds checks allow for receipt lists
    // shorter than the payments.
    state_.pagos.erase(state_.pagos.begin() + index);
    if (index < int(state_.comprobantesBytes.size()))
        state_.comprobantesBytes.erase(state_.comprobantesBytes.begin() + index);
    if (index < int(state_.comprobantesNombres.size()))
        state_.comprobantesNombres.erase(state_.comprobantesNombres.begin() + index);
    refresh();
}

// ---- saving and invoicing ----

QCoro::Task<std::optional<qint64>> PosEditarScreen::guardarVentaInterna(bool soloActualizar) {
    // Stores the sale and returns its id, or nothing when the send was refused, cancelled or
    // failed. It does not touch ocupado: both callers set it before the call and clear it
    // afterwards.
    if (state_.items.empty()) {
        toast(QStringLiteral("El carrito está vacío"), true);
        co_return std::nullopt;
    }
    // A stored sale not read yet, or a create whose outcome has no id: sending would
    // overwrite the stored lines or store the sale twice.
    if ((ventaIdOperativo() > 0 && !state_.ventaLeida) || state_.creadaSinId) co_return std::nullopt;
    QPointer<PosEditarScreen> self(this);
    // The guard can stop the send before it starts. It later hears the outcome, through
    // registrado() when the sale was stored or through fallo() for an error other than a 409.
    auto confirmar = ventaGuard_.confirmarEnvio(this);
    const bool enviar = co_await std::move(confirmar);
    if (!self || !enviar) co_return std::nullopt;
    // The lock is confirmed after the question above, because the user may take any time to answer
    // it.
    auto ensure = lock_->ensureForMutation();
    const bool ok = co_await std::move(ensure);
    if (!self || !ok) co_return std::nullopt;
    VentasService* service = &ventas_;
    const qint64 id = ventaIdOperativo();
    // Token and id are read after both waits, so the request carries the token held now and not
    // the one from when the button was pressed.
    pos_editar::Envio envio{lock_->token(), soloActualizar, esApartado_};
    try {
        if (id > 0) {
            // The form is used only when there are receipt files to upload; other updates go as
            // plain JSON. A picked file that can no longer be read throws while the form is being
            // built, so nothing has been sent when the error is reported below.
            if (pos_editar::hayComprobantes(state_)) {
                MultipartForm form = pos_editar::formularioGuardar(state_, envio);
                auto task = service->editarVenta(id, std::move(form));
                co_await std::move(task);
            } else {
                Json body = pos_editar::cuerpoGuardar(state_, envio);
                auto task = service->editarVenta(id, std::move(body));
                co_await std::move(task);
            }
            if (!self) co_return std::nullopt;
            ventaGuard_.registrado();
            toast(QStringLiteral("Venta actualizada"), false, true);
            co_return id;
        }
        Json body = pos_editar::cuerpoGuardar(state_, envio);
        auto task = service->agregarVenta(std::move(body));
        const Json answer = co_await std::move(task);
        const std::optional<qint64> nuevo = pos_editar::extractVentaId(answer);
        if (!self) co_return nuevo;
        ventaGuard_.registrado();
        if (nuevo) {
            // From here on the editor works on a stored sale: the next save updates this id
            // instead of creating another, and the quotation button appears.
            state_.ventaIdActual = *nuevo;
            state_.ventaLeida = true;  // what was just stored is what the cart holds
            refresh();
            toast(esApartado_ ? QStringLiteral("Apartado creado") : QStringLiteral("Venta creada"), false, true);
            co_return nuevo;
        }
        // Stored, but this view cannot tell which sale it is: it sends nothing more, and
        // the cashier finds it in the list.
        state_.creadaSinId = true;
        refresh();
        toast(esApartado_ ? QStringLiteral("Apartado creado, pero la respuesta no indicó su número: búsquelo en la "
                                           "lista de ventas antes de volver a registrarlo.")
                          : QStringLiteral("Venta creada, pero la respuesta no indicó su número: búsquela en la lista "
                                           "de ventas antes de volver a registrarla."),
              false, true);  // it was stored: told as a success, with where to find it
        co_return std::nullopt;
    } catch (const std::exception& e) {
        if (!self) co_return std::nullopt;
        const QString message = apiErrorMessage(e, QStringLiteral("Error al guardar"));
        const auto* http = dynamic_cast<const HttpError*>(&e);
        // Status 409 is treated as the edit lock being lost, which ends in leaving the editor.
        // Other errors go to the guard, and the user stays with the cart intact.
        if (http && http->status == 409) {
            handleLostEditLock(message);
        } else {
            ventaGuard_.fallo(this, e, message);
        }
    }
    co_return std::nullopt;
}

QCoro::Task<void> PosEditarScreen::actualizarVenta() {
    if (state_.ocupado) co_return;
    QPointer<PosEditarScreen> self(this);
    // Set before the first wait, so a second press finds it and returns. The flag is cleared
    // whatever the outcome, and accionTerminada therefore means finished, not stored.
    state_.ocupado = true;
    refresh();
    auto task = guardarVentaInterna(true);
    co_await std::move(task);
    if (!self) co_return;
    state_.ocupado = false;
    refresh();
    emit accionTerminada(QStringLiteral("guardar"));
}

QCoro::Task<void> PosEditarScreen::facturar() {
    if (state_.ocupado) co_return;
    QPointer<PosEditarScreen> self(this);
    // Common ending for the exits after ocupado is set; leaving without it would keep the editor
    // blocked. The refusals before that point return directly, as there is nothing to undo.
    auto terminar = [this, &self] {
        if (!self) return;
        state_.ocupado = false;
        refresh();
        emit accionTerminada(QStringLiteral("facturar"));
    };
    const bool credito = state_.condicionPago == QStringLiteral("Credito");
    if (state_.items.empty()) {
        toast(QStringLiteral("El carrito está vacío"), true);
        co_return;
    }
    // Credit needs a customer but no payment, while cash needs at least one payment but no
    // customer. Whether the amounts suffice is checked after the confirmation.
    if (credito && !state_.clienteSeleccionado()) {
        toast(QStringLiteral("El cliente es requerido para ventas al crédito"), true);
        co_return;
    }
    if (!credito && state_.pagos.empty()) {
        toast(QStringLiteral("Debe registrar al menos un pago"), true);
        co_return;
    }
    // Set before the question is shown, so that cart and payments cannot change between the
    // confirmation and the send.
    state_.ocupado = true;
    refresh();
    {
        // The focus starts on "Cancelar": a scanner's stray Enter invoices nothing.
        auto ask = esApartado_ ? ConfirmDialog::ask(this, QStringLiteral("¿Convertir apartado en factura?"),
                                                    QStringLiteral("El apartado se convertirá en factura y ya no "
                                                                   "podrá editarse como apartado."),
                                                    QStringLiteral("Cancelar"), QStringLiteral("Sí, convertir"), true)
                               : ConfirmDialog::ask(this, QStringLiteral("¿Facturar venta?"),
                                                    QStringLiteral("Una vez facturada no podrá editarla."),
                                                    QStringLiteral("Cancelar"), QStringLiteral("Sí, facturar"), true);
        const std::optional<bool> answer = co_await std::move(ask);
        if (!self) co_return;
        // The answer is optional: a dialog closed without a choice gives no value, which differs
        // from true and so counts as a cancel.
        if (answer != true) {
            terminar();
            co_return;
        }
    }
    const auto t = state_.totalesEditor();
    if (!credito) {
        // The amount to collect, the discount included: the sale stores the discounted prices.
        const std::int64_t cobro = t.totalCobro;
        // Compared in whole cents, so no rounding can make a full payment look short. With 11500
        // to collect and 10000 paid, the message names 1500 cents as missing. Paying more than the
        // total is accepted on cash.
        if (t.pagos < cobro) {
            toast(QStringLiteral("Para ventas de contado debe cubrir el 100%. Faltan ") +
                      pos_totales::moneyCents(cobro - t.pagos),
                  true);
            terminar();
            co_return;
        }
    } else if (t.pagos - t.totalCobro > 0) {
        // On credit the payments may cover any part of the total, from nothing to all of it, but
        // one cent more is refused.
        toast(QStringLiteral("El total de pagos no puede exceder el total a cobrar de la venta"), true);
        terminar();
        co_return;
    }
    // Storing comes first, because the invoice is requested by sale id: it gives a new sale its id
    // and sends the pending changes of an existing one.
    auto store = guardarVentaInterna(false);
    const std::optional<qint64> id = co_await std::move(store);
    if (!self) co_return;
    if (!id || *id < 1) {
        terminar();
        co_return;
    }
    // A sale created a moment ago has an id but may have no lock token yet, and the invoice body
    // carries the token. If the lock is refused, the sale stays stored but is not invoiced.
    if (!lock_->token() && ventaIdOperativo() >= 1) {
        auto acquire = lock_->acquire();
        const bool granted = co_await std::move(acquire);
        if (!self) co_return;
        if (!granted) {
            terminar();
            co_return;
        }
    }
    VentasService* service = &ventas_;
    try {
        Json body = pos_editar::cuerpoFactura(state_, lock_->token());
        auto task = service->facturar(*id, std::move(body));
        co_await std::move(task);
        if (!self) co_return;
        ventaGuard_.registrado();
        // The lock is given back while its token is still held; the heartbeat and the token are
        // dropped after that.
        auto release = lock_->release();
        co_await std::move(release);
        if (!self) co_return;
        lock_->stopHeartbeat();
        lock_->clearToken();
        toast(esApartado_ ? QStringLiteral("Apartado convertido en factura") : QStringLiteral("Factura generada"),
              false, true);
        if (Navigator* nav = Navigator::instance()) nav->push(QStringLiteral("/ventas/factura/") + QString::number(*id));
    } catch (const std::exception& e) {
        if (!self) co_return;
        const QString message = apiErrorMessage(e, QStringLiteral("Error al facturar"));
        const auto* http = dynamic_cast<const HttpError*>(&e);
        if (http && http->status == 409) handleLostEditLock(message);
        else ventaGuard_.fallo(this, e, message);
    }
    terminar();
}

// Tells the user that the lock is gone and leaves the editor without saving. The message is taken
// by value because callers do not wait for this coroutine, and their string may be gone while the
// dialog is still open.
QCoro::Task<void> PosEditarScreen::handleLostEditLock(QString message) {
    // The same loss can be reported by the lock's own handler and by a failed save or invoice. The
    // flag keeps this to one dialog and one step back.
    if (avisoLockPerdido_) co_return;
    QPointer<PosEditarScreen> self(this);
    avisoLockPerdido_ = true;
    // Done before the dialog waits, so the lost lock is not kept alive or sent again while the
    // notice is open.
    lock_->stopHeartbeat();
    lock_->clearToken();
    auto task = ConfirmDialog::ask(this, QStringLiteral("Venta en edición"), message, QString(),
                                   QStringLiteral("Entendido"));
    co_await std::move(task);
    if (!self) co_return;
    avisoLockPerdido_ = false;
    Navigator::back(QStringLiteral("/ventas"));
}

// ---- supplies delivered ----

QCoro::Task<void> PosEditarScreen::cargarInsumosEntregados() {
    const qint64 id = ventaIdOperativo();
    if (id < 1) co_return;
    QPointer<PosEditarScreen> self(this);
    // The service works through this client, so both live in the coroutine until the answer
    // arrives. The client is declared first and is therefore destroyed last.
    std::unique_ptr<HttpClient> client(ApiClient::create(auth_));
    InsumosService service(*client);
    try {
        auto task = service.historialVenta(id);
        const Json historial = co_await std::move(task);
        if (!self) co_return;
        state_.insumosEntregados = pos_editar::leerInsumosEntregados(historial);
        refresh();
    } catch (const std::exception&) {
        // The list keeps what it had.
    }
    // Signalled after a failure too, so a listener learns that the load has ended, not that the
    // list is new.
    if (self) emit loadApplied(QStringLiteral("insumos"));
}

QCoro::Task<void> PosEditarScreen::eliminarInsumoEntregado(int index) {
    if (index < 0 || index >= int(state_.insumosEntregados.size())) co_return;
    // A copy, because a reload can replace the list while the question is open. The id iterator
    // below points into this copy and stays valid across the wait.
    const Json registro = state_.insumosEntregados[size_t(index)];
    const auto idIt = registro.find("id_insumo_venta");
    // A record without its own id cannot be named to the service, so the request ends here without
    // a message.
    if (idIt == registro.end() || idIt->is_null()) co_return;
    QPointer<PosEditarScreen> self(this);
    const auto n = registro.find("nombre");
    const QString nombre = n != registro.end() && n->is_string() ? QString::fromStdString(n->get<std::string>())
                                                                 : QStringLiteral("Insumo");
    auto ask = ConfirmDialog::ask(this, QStringLiteral("Eliminar insumo"),
                                  QStringLiteral("Desea eliminar \"") + nombre + QStringLiteral("\" de la venta?"),
                                  QStringLiteral("Cancelar"), QStringLiteral("Eliminar"));
    const std::optional<bool> answer = co_await std::move(ask);
    // Checked after the question, since another supply change may have started while it was open.
    if (!self || answer != true || state_.insumosOcupado) co_return;
    std::unique_ptr<HttpClient> client(ApiClient::create(auth_));
    InsumosService service(*client);
    const Json id = *idIt;
    auto cambio = cambiarInsumos(
        [&service, id] {
            // Thrown inside the callback and not before it, so that cambiarInsumos() catches it
            // and shows it with the same prefix as a failed request.
            if (!id.is_number_integer()) throw std::invalid_argument("El id del insumo no es un entero");
            return service.eliminarUsoVenta(id.get<qint64>());
        },
        QStringLiteral("Insumo eliminado de la venta"), QStringLiteral("Error al eliminar insumo: "));
    co_await std::move(cambio);
}

// Shared course of adding and removing supplies: mark busy, send, reload the list, report. The
// callback may refer to the caller's service because both callers wait for this task to finish.
QCoro::Task<void> PosEditarScreen::cambiarInsumos(std::function<QCoro::Task<WriteReply>()> send, QString exito,
                                                  QString errorPrefix) {
    QPointer<PosEditarScreen> self(this);
    state_.insumosOcupado = true;
    refresh();
    try {
        auto task = send();
        const InsumosService::Reply reply = co_await std::move(task);
        if (!self) co_return;
        // A refusal that arrives as a reply becomes an exception, so it ends in the same message
        // as a connection error. A refused delete with status 500 and no message reads "Error al
        // eliminar insumo: Error HTTP 500".
        if (!reply.accepted()) throw std::runtime_error(pos_editar::mensajeRespuesta(reply.data, reply.status).toStdString());
        // The list is read again instead of being edited here, so it shows what is stored. A
        // failed reload is swallowed there, so the success message still appears, above the old
        // list.
        auto reload = cargarInsumosEntregados();
        co_await std::move(reload);
        if (!self) co_return;
        toast(exito, false, true);
    } catch (const std::exception& e) {
        if (self) toast(errorPrefix + QString::fromUtf8(e.what()), true);
    }
    if (!self) co_return;
    // Reached after success and failure alike; otherwise later supply changes would be turned away
    // by the insumosOcupado checks.
    state_.insumosOcupado = false;
    refresh();
}

QCoro::Task<void> PosEditarScreen::abrirDialogoInsumos() {
    QPointer<PosEditarScreen> self(this);
    std::unique_ptr<HttpClient> client(ApiClient::create(auth_));
    InsumosService service(*client);
    auto pick = SeleccionarInsumosDialog::show(this, service);
    const std::optional<Json> usos = co_await std::move(pick);
    // A cancelled dialog, an empty selection or a change already under way sends nothing.
    if (!self || !usos || !usos->is_array() || usos->empty() || state_.insumosOcupado) co_return;
    const qint64 ventaId = ventaIdOperativo();
    auto cambio = cambiarInsumos([&service, ventaId, lista = *usos] { return service.registrarUsoInsumos(ventaId, lista); },
                                 QStringLiteral("Insumos registrados exitosamente"),
                                 QStringLiteral("Error al registrar insumos: "));
    co_await std::move(cambio);
}

// ---- quick sale ----

VentaRapidaScreen::VentaRapidaScreen(ProductosService& productos, ClientesService& clientes, VentasService& ventas,
                                     AuthService& auth, CombosService& combos, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("VentaRapidaScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The quick sale is the same editor opened with id 0, so no sale is read and the first save
    // creates one. The two flags select the quick-sale title and rule out the set-aside wording.
    editor_ = new PosEditarScreen(productos, clientes, ventas, combos, 0, auth, true, false, this);
    col->addWidget(editor_);
    // Focus given to this wrapper passes to the editor, which holds the actual controls.
    setFocusProxy(editor_);
}

#include "moc_pos_editar_screen.cpp"
