/*
 * Runs the point-of-sale screen over one PosState: user actions and server answers change state_,
 * and refresh() redraws the catalogue, the cart and the summary from it. PosBase does the shared
 * cart work and reaches this screen through the hooks set in the constructor. The start-up loads
 * run side by side and each applies its own answer, so none may count on another having finished.
 * Storing a sale is a coroutine that keeps state_.guardando raised while the request is out, which
 * disables the save button.
 */
#include "screens/ventas/pos/pos_screen.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/navigator.h"
#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "screens/ventas/pos/pos_cargas.h"
#include "screens/ventas/pos/pos_logic.h"
#include "screens/ventas/pos/pos_panes.h"
#include "services/ventas_service.h"
#include "widgets/busy_indicator.h"

namespace {
constexpr int kMargin = 12;
}  // namespace

// The order matters: buildUi() makes the panels that refresh() writes to, iniciar() gives the base
// its state and hooks, and only then do the loads start, since their answers end in refresh() and
// the hooks.
PosScreen::PosScreen(ProductosService& productos, ClientesService& clientes, VentasService& ventas,
                     CombosService& combos, AuthService& auth, std::optional<qint64> clienteIdInicial,
                     std::optional<QVariantList> itemsIniciales, QWidget* parent)
    : PosBase(productos, clientes, ventas, combos, auth, parent),
      clienteIdInicial_(clienteIdInicial),
      itemsIniciales_(std::move(itemsIniciales)) {
    setObjectName(QStringLiteral("PosScreen"));
    buildUi();
    Hooks comunes;
    comunes.refresh = [this] { refresh(); };
    comunes.entrada = [this](const std::vector<cart_item::CartItem>* lineas) { return state_.entrada(lineas); };
    comunes.seleccionarCliente = [this](const clientes_model::Cliente& c) { seleccionarCliente(c); };
    comunes.productosCargados = [this] { aplicarItemsIniciales(); };
    comunes.enviando = [this] { return state_.guardando; };
    iniciar(state_, std::move(comunes));
    refresh({true, false});
    // All six at once; each answer is applied on its own, in whatever order it comes.
    obtenerProductos();
    obtenerCategorias();
    obtenerMesas();
    obtenerClientes();
    obtenerVendedores();
    cargarActividadEconomica();
}

PosScreen::~PosScreen() = default;

// ---- view ----

void PosScreen::buildUi() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(kMargin, 8, kMargin, kMargin);
    col->setSpacing(8);
    col->addWidget(makeScreenTitle(QStringLiteral("POS"), this));

    crearPaneles(col);

    connect(cart_, &CartPanel::guardar, this, [this] { crearVenta(); });
    connect(cart_, &CartPanel::editarDescuento, this, [this] { abrirModalDescuento(); });
    connect(cart_, &CartPanel::editarPropina, this, [this] { abrirModalPropina(); });
}

// `cambio` only tells the catalogue how much to redo; the cart and the summary are redrawn on each
// call. The totals are computed once and shared, so both show the same figures.
void PosScreen::refresh(PosCambio cambio) {
    const auto t = state_.totales();
    catalogo_->mostrar(state_, cambio.filtro, cambio.precios);
    CartPanelVista v = vistaCarrito(t);
    // A failed seller, catalogue or category read holds the sale, as in the editor: it
    // would go out without what could not be checked.
    v.guardarHabilitado = !state_.items.empty() && !state_.guardando && !state_.cargaFallida();
    cart_->mostrar(v);
    panes_->mostrarResumen(int(state_.items.size()), t.unidades, t.totalCobro);
}

void PosScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (firstShow_) {
        firstShow_ = false;
        catalogo_->focusSearch();
    }
}

// ---- parameters ----

void PosScreen::setCliente(std::optional<qint64> id) {
    // While a sale is being stored the customer stays as it is; the refresh redraws the panels
    // from the unchanged state, so they show the customer still in force.
    if (enviando()) return refresh({false, true});
    state_.clienteId = id;
    refresh({false, true});
    aplicarPrecioCliente();
}

void PosScreen::seleccionarCliente(const clientes_model::Cliente& cliente) { setCliente(cliente.id); }

// ---- loads ----

void PosScreen::aplicarItemsIniciales() {
    // One shot: the flag goes up before the checks, so a later load of the products cannot put
    // these lines over a cart the user has since edited.
    if (itemsAplicados_) return;
    itemsAplicados_ = true;
    if (!itemsIniciales_ || itemsIniciales_->isEmpty() || state_.productos.empty()) return;
    auto lineas = pos_logic::itemsIniciales(*itemsIniciales_, state_.productos, state_.clienteMayorista());
    if (lineas.empty()) return;
    if (!instalar(std::move(lineas))) return;
    if (clienteIdInicial_) toast(QStringLiteral("Venta revertida. Revisa el carrito y cobra de nuevo."), false, true);
}

QCoro::Task<void> PosScreen::obtenerMesas() {
    // The screen can be destroyed while this waits; `self` turns null then, and it must be tested
    // after the co_await before a member is touched.
    QPointer<PosScreen> self(this);
    auto task = cargarMesas();
    const bool leidas = co_await std::move(task);
    if (!self) co_return;
    if (!leidas) toast(QStringLiteral("Error al obtener mesas"), true);
    emit loadApplied(QStringLiteral("mesas"));
}

QCoro::Task<void> PosScreen::obtenerClientes() {
    QPointer<PosScreen> self(this);
    auto task = pos_cargas::clientes(clientes_);
    auto clientes = co_await std::move(task);
    if (!self) co_return;
    if (clientes) {
        // Replaces the vector that clienteSeleccionado() points into, so a Cliente pointer taken
        // earlier dangles from here on.
        state_.clientes = std::move(*clientes);
        // A customer chosen before the answer came is kept; otherwise the first of the list is
        // taken, and an empty list leaves none.
        if (!state_.clienteId && !state_.clientes.empty()) state_.clienteId = state_.clientes.front().id;
        refresh({false, true});
        aplicarPrecioCliente();
    } else {
        toast(QStringLiteral("Error al obtener clientes"), true);
    }
    emit loadApplied(QStringLiteral("clientes"));
}

// ---- editors ----

QCoro::Task<void> PosScreen::abrirModalDescuento() {
    return pedirDescuento(QStringLiteral("Subtotal: ") + pos_totales::moneyCents(state_.totales().subtotal));
}

QCoro::Task<void> PosScreen::abrirModalPropina() { return pedirPropina(false); }

// ---- the pending sale ----

QCoro::Task<void> PosScreen::crearVenta() {
    if (state_.guardando || state_.cargaFallida()) co_return;
    if (state_.items.empty()) {
        toast(QStringLiteral("El carrito está vacío"), true);
        co_return;
    }
    QPointer<PosScreen> self(this);
    auto confirmar = ventaGuard_.confirmarEnvio(this);
    const bool enviar = co_await std::move(confirmar);
    if (!self) co_return;
    // Everything is tested again, because the cart, the loads or another save may have changed
    // while the confirmation was open.
    if (!enviar || state_.guardando || state_.cargaFallida() || state_.items.empty()) {
        emit ventaTerminada();
        co_return;
    }
    VentasService* service = &ventas_;
    // The body is built and the flag raised with no wait between them, so no edit can slip in
    // between the two.
    Json body = pos_logic::cuerpoVenta(state_);
    state_.guardando = true;
    refresh();
    try {
        auto task = service->agregarVenta(std::move(body));
        co_await std::move(task);
        if (!self) co_return;
        ventaGuard_.registrado();
        state_.guardando = false;
        toast(QStringLiteral("Venta guardada"), false, true);
        clearCart();  // the cart that was sent: nothing could be added while it was
        if (Navigator* nav = Navigator::instance()) nav->push(QStringLiteral("/ventas"));
    } catch (const std::exception& e) {
        if (!self) co_return;
        // The lines stay in state_, so refresh() can enable the save button again and the user can
        // retry.
        state_.guardando = false;
        refresh();
        ventaGuard_.fallo(this, e, apiErrorMessage(e, QStringLiteral("Error al guardar venta")));
    }
    if (self) emit ventaTerminada();
}

#include "moc_pos_screen.cpp"
