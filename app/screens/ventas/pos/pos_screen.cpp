#include "screens/ventas/pos/pos_screen.h"

#include <cmath>
#include <tuple>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "core/navigator.h"
#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/catalogo_grid.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "screens/ventas/pos/pos_cargas.h"
#include "screens/ventas/pos/pos_carrito.h"
#include "screens/ventas/pos/pos_clientes.h"
#include "screens/ventas/pos/pos_combos.h"
#include "screens/ventas/pos/pos_dialogs.h"
#include "screens/ventas/pos/pos_logic.h"
#include "screens/ventas/pos/pos_panes.h"
#include "services/clientes_service.h"
#include "services/combos_service.h"
#include "services/productos_service.h"
#include "services/ventas_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/confirm_dialog.h"
#include "widgets/remote_image_cache.h"

namespace {
constexpr int kMargin = 12;
}  // namespace

PosScreen::PosScreen(ProductosService& productos, ClientesService& clientes, VentasService& ventas,
                     CombosService& combos, AuthService& auth, std::optional<qint64> clienteIdInicial,
                     std::optional<QVariantList> itemsIniciales, QWidget* parent)
    : QWidget(parent),
      productos_(productos),
      clientes_(clientes),
      ventas_(ventas),
      combos_(combos),
      auth_(auth),
      clienteIdInicial_(clienteIdInicial),
      itemsIniciales_(std::move(itemsIniciales)) {
    setObjectName(QStringLiteral("PosScreen"));
    images_ = new RemoteImageCache(productos_.client(), this);
    PosCombos::Hooks hooks;
    hooks.refresh = [this] { refresh(); };
    hooks.instalar = [this](std::vector<cart_item::CartItem> items) { return instalar(std::move(items)); };
    hooks.precioBase = [this](const productos_model::Producto& p) { return precioBaseProducto(p); };
    combosCtl_ = new PosCombos(this, state_, ventas_, combos_, std::move(hooks));
    connect(this, &PosScreen::carritoCambiado, combosCtl_, [this] { combosCtl_->refreshCombos(); });
    buildUi();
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

void PosScreen::toast(const QString& text, bool error, bool success) { ToastService::show(this, text, error, success); }

bool PosScreen::isAdmin() const { return auth_.hasRole(); }

bool PosScreen::puedeDarDescuento() const {
    return isAdmin() || auth_.hasPermission(QStringLiteral("descuentos.aplicar"));
}

double PosScreen::precioBaseProducto(const productos_model::Producto& producto) const {
    return pos_totales::precioBaseProducto(producto, state_.clienteMayorista());
}

QString PosScreen::pictureUrl(const productos_model::Producto& producto) const {
    const QString imagen = producto.imagen.value_or(QString()).trimmed();
    if (imagen.isEmpty()) return {};
    return productos_.client().baseUrl() + QStringLiteral("/imagenes/") + imagen;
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

    catalogo_ = new CatalogoPanel(images_, this);
    cart_ = new CartPanel(images_, this);
    panes_ = new PosPanes(catalogo_, cart_, this);
    col->addWidget(panes_, 1);

    connect(catalogo_, &CatalogoPanel::busquedaCambiada, this, &PosScreen::setBusqueda);
    connect(catalogo_, &CatalogoPanel::categoriaElegida, this, &PosScreen::setCategory);
    connect(catalogo_, &CatalogoPanel::vendedorElegido, this, &PosScreen::setVendedor);
    connect(catalogo_, &CatalogoPanel::tipoDocumentoElegido, this, &PosScreen::setTipoDocumento);
    connect(catalogo_, &CatalogoPanel::mesaElegida, this, &PosScreen::setMesa);
    connect(catalogo_, &CatalogoPanel::parametrosAbiertos, this, [this](bool open) {
        state_.parametrosExpandidos = open;
        refresh();
    });
    connect(catalogo_, &CatalogoPanel::productoTocado, this, [this](int i) { onTapProducto(i); });
    connect(catalogo_, &CatalogoPanel::buscarClienteTocado, this, [this] { buscarCliente(); });
    connect(catalogo_, &CatalogoPanel::nuevoClienteTocado, this, [this] { crearClienteRapido(); });
    connect(catalogo_, &CatalogoPanel::agregarComboTocado, combosCtl_, [this] { combosCtl_->abrirSelectorCombos(); });
    catalogo_->setPuedeCrearClientes(puedeCrearClientes());

    connect(cart_, &CartPanel::vaciar, this, &PosScreen::clearCart);
    connect(cart_, &CartPanel::guardar, this, [this] { crearVenta(); });
    connect(cart_, &CartPanel::menos, this, &PosScreen::decrement);
    connect(cart_, &CartPanel::mas, this, &PosScreen::increment);
    connect(cart_, &CartPanel::eliminar, this, &PosScreen::remove);
    connect(cart_, &CartPanel::cantidad, this, [this](int i) { editarCantidadItem(i); });
    connect(cart_, &CartPanel::editarPrecio, this, [this](int i) { editarPrecioItem(i); });
    connect(cart_, &CartPanel::editarDescuento, this, [this] { abrirModalDescuento(); });
    connect(cart_, &CartPanel::editarPropina, this, [this] { abrirModalPropina(); });

    auto* grid = catalogo_->grid();
    grid->gridModel()->setPriceOf([this](const productos_model::Producto& p) { return precioBaseProducto(p); });
    grid->gridModel()->setUrlOf([this](const productos_model::Producto& p) { return pictureUrl(p); });
    setFocusProxy(catalogo_->searchField());
}

void PosScreen::refresh(PosCambio cambio) {
    const auto t = state_.totales();
    catalogo_->mostrar(state_, cambio.filtro, cambio.precios);

    CartPanelVista v;
    v.items = &state_.items;
    v.totales = t;
    v.totalesVista.pantalla = pos_totales::Pantalla::Pos;
    v.totalesVista.tipoDocumento = state_.tipoDocumento;
    v.totalesVista.descuentoGlobal = state_.descuentoGlobal;
    v.totalesVista.propina = state_.propina;
    v.totalesVista.propinasHabilitadas = state_.propinasHabilitadas;
    v.totalesVista.puedeDarDescuento = puedeDarDescuento();
    v.totalesVista.combos = pos_carrito::lineasCombos(state_.combosAplicados);
    v.puedeEditarPrecio = isAdmin();
    v.guardarHabilitado = !state_.items.empty() && !state_.guardando;
    v.pictureUrl = [this](const productos_model::Producto& p) { return pictureUrl(p); };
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

void PosScreen::focusSearchAfterDialog() {
    // The closing dialog hands the focus back to the window's last focused control once it
    // has gone; the field takes it after that.
    catalogo_->focusSearch();
    QTimer::singleShot(0, catalogo_, &CatalogoPanel::focusSearch);
}

// ---- parameters ----

void PosScreen::setBusqueda(const QString& text) {
    if (text == state_.busqueda) return;
    state_.busqueda = text;
    refresh({true, false});
}

void PosScreen::setCategory(std::optional<qint64> categoria) {
    state_.categoriaSeleccionada = categoria;
    refresh({true, false});
}

void PosScreen::setVendedor(std::optional<qint64> id) {
    state_.vendedorId = id;
    refresh();
}

void PosScreen::setTipoDocumento(const QString& tipo) {
    const QString before = state_.tipoDocumento;
    state_.tipoDocumento = tipo.isEmpty() ? QStringLiteral("Recibo") : tipo;
    // An invoice adds the tax on top: the total must stay within the bounds.
    if (state_.totales().excede) {
        state_.tipoDocumento = before;
        toast(QStringLiteral("Monto demasiado grande"), true);
    }
    refresh();
}

void PosScreen::setMesa(std::optional<qint64> id) {
    state_.mesaId = id;
    refresh();
}

void PosScreen::setCliente(std::optional<qint64> id) {
    state_.clienteId = id;
    refresh({false, true});
    aplicarPrecioCliente();
}

bool PosScreen::puedeCrearClientes() const { return pos_clientes::puedeCrear(auth_); }

void PosScreen::seleccionarCliente(const clientes_model::Cliente& cliente) { setCliente(cliente.id); }

QCoro::Task<void> PosScreen::buscarCliente() {
    QPointer<PosScreen> self(this);
    auto task = pos_clientes::buscar(this, state_.clientes);
    const std::optional<clientes_model::Cliente> elegido = co_await std::move(task);
    if (!self || !elegido) co_return;
    seleccionarCliente(*elegido);
}

QCoro::Task<void> PosScreen::crearClienteRapido() {
    QPointer<PosScreen> self(this);
    auto task = pos_clientes::crearRapido(this, clientes_, auth_);
    const std::optional<clientes_model::Cliente> nuevo = co_await std::move(task);
    if (!self || !nuevo) co_return;
    state_.clientes.insert(state_.clientes.begin(), *nuevo);
    seleccionarCliente(*nuevo);
}

// ---- loads ----

QCoro::Task<void> PosScreen::obtenerProductos() {
    QPointer<PosScreen> self(this);
    auto task = pos_cargas::productos(productos_);
    auto productos = co_await std::move(task);
    if (!self) co_return;
    if (productos) {
        state_.productos = std::move(*productos);
        refresh({true, false});
        aplicarItemsIniciales();
    }
    emit loadApplied(QStringLiteral("productos"));
}

void PosScreen::aplicarItemsIniciales() {
    if (itemsAplicados_) return;
    itemsAplicados_ = true;
    if (!itemsIniciales_ || itemsIniciales_->isEmpty() || state_.productos.empty()) return;
    auto lineas = pos_logic::itemsIniciales(*itemsIniciales_, state_.productos, state_.clienteMayorista());
    if (lineas.empty()) return;
    if (!instalar(std::move(lineas))) return;
    if (clienteIdInicial_) toast(QStringLiteral("Venta revertida. Revisa el carrito y cobra de nuevo."), false, true);
}

QCoro::Task<void> PosScreen::obtenerCategorias() {
    QPointer<PosScreen> self(this);
    auto task = pos_cargas::categorias(productos_);
    auto categorias = co_await std::move(task);
    if (!self) co_return;
    if (categorias) {
        state_.categorias = std::move(*categorias);
        refresh();
    }
    emit loadApplied(QStringLiteral("categorias"));
}

QCoro::Task<void> PosScreen::obtenerMesas() {
    QPointer<PosScreen> self(this);
    auto task = pos_cargas::mesas(ventas_);
    auto mesas = co_await std::move(task);
    if (!self) co_return;
    if (mesas) {
        state_.mesas = std::move(*mesas);
        refresh();
    } else {
        toast(QStringLiteral("Error al obtener mesas"), true);
    }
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

QCoro::Task<void> PosScreen::obtenerVendedores() {
    QPointer<PosScreen> self(this);
    auto task = pos_cargas::vendedores(ventas_);
    auto lista = co_await std::move(task);
    if (!self) co_return;
    const auto& user = auth_.user();
    const bool ok = pos_cargas::aplicarVendedores(state_, std::move(lista), user ? user->id : std::nullopt, false);
    refresh();
    if (!ok) toast(QStringLiteral("Error al obtener vendedores"), true);
    emit loadApplied(QStringLiteral("vendedores"));
}

QCoro::Task<void> PosScreen::cargarActividadEconomica() {
    QPointer<PosScreen> self(this);
    auto task = pos_cargas::empresa(ventas_.client());
    const auto flags = co_await std::move(task);
    if (!self) co_return;
    if (flags) {
        pos_cargas::aplicarEmpresa(state_, *flags, [this] { return state_.totales().excede; });
        refresh();
    }
    emit loadApplied(QStringLiteral("empresa"));
}

// ---- cart ----

bool PosScreen::instalar(std::vector<cart_item::CartItem> items, bool recheck) {
    if (pos_totales::calcular(state_.entrada(&items)).excede) {
        toast(QStringLiteral("Monto demasiado grande"), true);
        return false;
    }
    state_.items = std::move(items);
    refresh();
    if (recheck) revisarCombos();
    return true;
}

void PosScreen::revisarCombos() { emit carritoCambiado(); }

QCoro::Task<void> PosScreen::onTapProducto(int catalogIndex) {
    if (catalogIndex < 0 || catalogIndex >= int(state_.productos.size())) co_return;
    QPointer<PosScreen> self(this);
    // A copy: the catalogue may not change, but the tap outlives nothing it points into.
    const productos_model::Producto producto = state_.productos[size_t(catalogIndex)];
    bool enCarrito = false;
    for (const auto& item : state_.items)
        if (item.producto.id == producto.id) enCarrito = true;
    if (enCarrito) {
        auto task = ConfirmDialog::ask(this, QStringLiteral("Producto ya en carrito"),
                                       QStringLiteral("\"") + producto.nombre +
                                           QStringLiteral("\" ya está en el carrito. ¿Desea agregarlo de nuevo?"),
                                       QStringLiteral("Cancelar"), QStringLiteral("Agregar"));
        const std::optional<bool> answer = co_await std::move(task);
        if (!self) co_return;
        if (answer != true) {
            focusSearchAfterDialog();
            co_return;
        }
        addToCart(producto);
        focusSearchAfterDialog();
        co_return;
    }
    addToCart(producto);
    catalogo_->focusSearch();
}

void PosScreen::addToCart(const productos_model::Producto& producto) {
    auto c = pos_carrito::agregar(state_.items, producto, precioBaseProducto(producto));
    if (!c.error.isEmpty()) {
        toast(c.error, true);
        return;
    }
    instalar(std::move(c.items));
}

void PosScreen::increment(int index) {
    if (index < 0 || index >= int(state_.items.size())) return;
    auto c = pos_carrito::incrementar(state_.items, index);
    if (!c.error.isEmpty()) {
        toast(c.error, true);
        return;
    }
    instalar(std::move(c.items));
}

void PosScreen::decrement(int index) {
    if (index < 0 || index >= int(state_.items.size())) return;
    instalar(pos_carrito::decrementar(state_.items, index));
}

void PosScreen::remove(int index) {
    if (index < 0 || index >= int(state_.items.size())) return;
    instalar(pos_carrito::quitar(state_.items, index));
}

QCoro::Task<void> PosScreen::editarCantidadItem(int index) {
    if (index < 0 || index >= int(state_.items.size())) co_return;
    QPointer<PosScreen> self(this);
    const auto line = state_.items[size_t(index)];
    std::optional<double> maximo;
    if (!line.producto.sinLimite) maximo = pos_logic::disponible(line.producto);
    auto task = EditarCantidadDialog::ask(this, line.producto.nombre, line.cantidad, maximo);
    const std::optional<qint64> cantidad = co_await std::move(task);
    if (!self || !cantidad) co_return;
    // The dialog is modal, so the line is where it was.
    if (index >= int(state_.items.size())) co_return;
    auto items = state_.items;
    items[size_t(index)] = items[size_t(index)].copyWith(*cantidad);
    instalar(std::move(items));
}

void PosScreen::clearCart() {
    state_.items.clear();
    state_.descuentoGlobal = 0;
    state_.descuentoCombosCents = 0;
    state_.combosAplicados.clear();
    // An older combo answer is dropped instead of bringing its discount back.
    ++state_.combosSeq;
    refresh();
}

// ---- editors ----

QCoro::Task<void> PosScreen::abrirModalDescuento() {
    if (!puedeDarDescuento()) {
        toast(QStringLiteral("No tiene permisos para aplicar descuentos"), true);
        co_return;
    }
    QPointer<PosScreen> self(this);
    const QString linea = QStringLiteral("Subtotal: ") + pos_totales::moneyCents(state_.totales().subtotal);
    auto task = DescuentoDialog::ask(this, linea, state_.descuentoGlobal);
    const std::optional<double> nuevo = co_await std::move(task);
    if (!self || !nuevo) co_return;
    state_.descuentoGlobal = *nuevo;
    refresh();
}

QCoro::Task<void> PosScreen::abrirModalPropina() {
    QPointer<PosScreen> self(this);
    auto task = MontoDialog::ask(this, MontoDialog::Tipo::PropinaPos, state_.propina);
    const std::optional<double> nueva = co_await std::move(task);
    if (!self || !nueva) co_return;
    const double antes = state_.propina;
    state_.propina = *nueva;
    if (state_.totales().excede) {
        state_.propina = antes;
        toast(QStringLiteral("Monto demasiado grande"), true);
    }
    refresh();
}

QCoro::Task<void> PosScreen::editarPrecioItem(int index) {
    if (!isAdmin() || index < 0 || index >= int(state_.items.size())) co_return;
    QPointer<PosScreen> self(this);
    const auto line = state_.items[size_t(index)];
    EditarPrecioDialog::Datos datos;
    datos.nombre = line.producto.nombre;
    datos.precioLista = line.producto.precio;
    datos.precioCosto = line.producto.precioCompra;
    datos.precioActual = line.precio;
    auto task = EditarPrecioDialog::ask(this, datos);
    const std::optional<double> precio = co_await std::move(task);
    if (!self || !precio || index >= int(state_.items.size())) co_return;
    const double base = pos_totales::round2(precioBaseProducto(line.producto));
    auto items = state_.items;
    items[size_t(index)] = items[size_t(index)].copyWith(std::nullopt, *precio, std::abs(*precio - base) > 0.001);
    instalar(std::move(items));
}

void PosScreen::aplicarPrecioCliente() {
    auto items = pos_carrito::repreciar(state_.items, [this](const productos_model::Producto& p) {
        return precioBaseProducto(p);
    });
    if (items) instalar(std::move(*items));
}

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
