#include "screens/ventas/pos/pos_screen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/navigator.h"
#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/catalogo_grid.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "screens/ventas/pos/pos_cargas.h"
#include "screens/ventas/pos/pos_logic.h"
#include "screens/ventas/pos/pos_panes.h"
#include "services/productos_service.h"
#include "services/ventas_service.h"
#include "widgets/busy_indicator.h"

namespace {
constexpr int kMargin = 12;
}  // namespace

PosScreen::PosScreen(ProductosService& productos, ClientesService& clientes, VentasService& ventas,
                     CombosService& combos, AuthService& auth, std::optional<qint64> clienteIdInicial,
                     std::optional<QVariantList> itemsIniciales, QWidget* parent)
    : PosBase(productos, clientes, ventas, combos, auth, parent),
      clienteIdInicial_(clienteIdInicial),
      itemsIniciales_(std::move(itemsIniciales)) {
    setObjectName(QStringLiteral("PosScreen"));
    buildUi();
    PosComun::Hooks comunes;
    comunes.refresh = [this] { refresh(); };
    comunes.entrada = [this](const std::vector<cart_item::CartItem>* lineas) { return state_.entrada(lineas); };
    comunes.seleccionarCliente = [this](const clientes_model::Cliente& c) { seleccionarCliente(c); };
    comunes.productosCargados = [this] { aplicarItemsIniciales(); };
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

bool PosScreen::isAdmin() const { return auth_.hasRole(); }

bool PosScreen::puedeDarDescuento() const { return comun_->puedeDarDescuento(); }

QString PosScreen::pictureUrl(const productos_model::Producto& producto) const {
    return comun_->pictureUrl(producto);
}

int PosScreen::gridColumns() const { return catalogo_->grid()->columns(); }

bool PosScreen::dosPaneles() const { return panes_->dosPaneles(); }
QPushButton* PosScreen::carritoButton() const { return panes_->carritoButton(); }
QLabel* PosScreen::resumenArticulos() const { return panes_->resumenArticulos(); }
QLabel* PosScreen::resumenCobro() const { return panes_->resumenCobro(); }

// ---- view ----

void PosScreen::buildUi() {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(kMargin, 8, kMargin, kMargin);
    col->setSpacing(8);
    col->addWidget(makeScreenTitle(QStringLiteral("POS"), this));

    crearPaneles(col);

    connect(cart_, &CartPanel::vaciar, this, &PosScreen::clearCart);
    connect(cart_, &CartPanel::guardar, this, [this] { crearVenta(); });
    connect(cart_, &CartPanel::editarDescuento, this, [this] { abrirModalDescuento(); });
    connect(cart_, &CartPanel::editarPropina, this, [this] { abrirModalPropina(); });
}

void PosScreen::refresh(PosCambio cambio) {
    const auto t = state_.totales();
    catalogo_->mostrar(state_, cambio.filtro, cambio.precios);
    CartPanelVista v = comun_->vistaCarrito(t);
    v.guardarHabilitado = !state_.items.empty() && !state_.guardando;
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

void PosScreen::setBusqueda(const QString& text) { comun_->setBusqueda(text); }
void PosScreen::setCategory(std::optional<qint64> categoria) { comun_->setCategoria(categoria); }
void PosScreen::setVendedor(std::optional<qint64> id) { comun_->setVendedor(id); }
void PosScreen::setMesa(std::optional<qint64> id) { comun_->setMesa(id); }

void PosScreen::setCliente(std::optional<qint64> id) {
    state_.clienteId = id;
    refresh({false, true});
    aplicarPrecioCliente();
}

void PosScreen::seleccionarCliente(const clientes_model::Cliente& cliente) { setCliente(cliente.id); }

// ---- loads ----

void PosScreen::aplicarItemsIniciales() {
    if (itemsAplicados_) return;
    itemsAplicados_ = true;
    if (!itemsIniciales_ || itemsIniciales_->isEmpty() || state_.productos.empty()) return;
    auto lineas = pos_logic::itemsIniciales(*itemsIniciales_, state_.productos, state_.clienteMayorista());
    if (lineas.empty()) return;
    if (!instalar(std::move(lineas))) return;
    if (clienteIdInicial_) toast(QStringLiteral("Venta revertida. Revisa el carrito y cobra de nuevo."), false, true);
}

QCoro::Task<void> PosScreen::obtenerMesas() {
    QPointer<PosScreen> self(this);
    auto task = comun_->cargarMesas();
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
        state_.clientes = std::move(*clientes);
        if (!state_.clienteId && !state_.clientes.empty()) state_.clienteId = state_.clientes.front().id;
        refresh({false, true});
        aplicarPrecioCliente();
    } else {
        toast(QStringLiteral("Error al obtener clientes"), true);
    }
    emit loadApplied(QStringLiteral("clientes"));
}

// ---- cart ----

void PosScreen::clearCart() { comun_->clearCart(); }

// ---- editors ----

QCoro::Task<void> PosScreen::abrirModalDescuento() {
    return comun_->abrirModalDescuento(QStringLiteral("Subtotal: ") + pos_totales::moneyCents(state_.totales().subtotal));
}

QCoro::Task<void> PosScreen::abrirModalPropina() { return comun_->abrirModalPropina(false); }

// ---- the pending sale ----

QCoro::Task<void> PosScreen::crearVenta() {
    if (state_.guardando) co_return;
    if (state_.items.empty()) {
        toast(QStringLiteral("El carrito está vacío"), true);
        co_return;
    }
    QPointer<PosScreen> self(this);
    VentasService* service = &ventas_;
    Json body = pos_logic::cuerpoVenta(state_);
    state_.guardando = true;
    refresh();
    try {
        auto task = service->agregarVenta(std::move(body));
        co_await std::move(task);
        if (!self) co_return;
        state_.guardando = false;
        toast(QStringLiteral("Venta guardada"), false, true);
        clearCart();
        if (Navigator* nav = Navigator::instance()) nav->push(QStringLiteral("/ventas"));
    } catch (const std::exception& e) {
        if (!self) co_return;
        state_.guardando = false;
        refresh();
        toast(apiErrorMessage(e, QStringLiteral("Error al guardar venta")), true);
    }
    if (self) emit ventaTerminada();
}

#include "moc_pos_screen.cpp"
