#include "screens/ventas/editor/pos_editar_screen.h"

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
#include "core/toast_service.h"
#include "core/navigator.h"
#include "screens/ventas/editor/edit_lock.h"
#include "screens/ventas/editor/pago_card.h"
#include "screens/ventas/editor/pago_editor_dialog.h"
#include "screens/ventas/editor/pos_editar_logic.h"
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
#include "services/insumos_service.h"
#include "services/productos_service.h"
#include "services/puntos_service.h"
#include "services/ventas_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/confirm_dialog.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/remote_image_cache.h"
#include "screens/insumos/seleccionar_insumos_dialog.h"

namespace {
constexpr int kEditorMargin = 12;

QDate editorHoy() { return toHondurasTime(QDateTime::currentDateTimeUtc()).date(); }
}  // namespace

PosEditarScreen::PosEditarScreen(ProductosService& productos, ClientesService& clientes, VentasService& ventas,
                                 CombosService& combos, qint64 ventaId, AuthService& auth, bool esVentaRapida,
                                 bool esApartado, QWidget* parent)
    : QWidget(parent),
      productos_(productos),
      clientes_(clientes),
      ventas_(ventas),
      combos_(combos),
      auth_(auth),
      ventaId_(ventaId),
      esVentaRapida_(esVentaRapida),
      esApartado_(esApartado) {
    setObjectName(QStringLiteral("PosEditarScreen"));
    if (ventaId >= 1) state_.ventaIdActual = ventaId;
    lock_ = new EditLock(ventas_, [this] { return ventaIdOperativo(); }, this);
    lock_->setLostHandler([this](QString message) { return handleLostEditLock(std::move(message)); });
    connect(lock_, &EditLock::changed, this, &PosEditarScreen::refresh);
    images_ = new RemoteImageCache(productos_.client(), this);
    PosCombos::Hooks hooks;
    hooks.refresh = [this] { refresh(); };
    hooks.instalar = [this](std::vector<cart_item::CartItem> items) { return instalar(std::move(items)); };
    hooks.precioBase = [this](const productos_model::Producto& p) { return precioBaseProducto(p); };
    combosCtl_ = new PosCombos(this, state_, ventas_, combos_, std::move(hooks));
    connect(this, &PosEditarScreen::carritoCambiado, combosCtl_, [this] { combosCtl_->refreshCombos(); });
    buildUi();
    refresh();
    // Started one after the other; only the sale waits, for its lock.
    obtenerProductos();
    obtenerCategorias();
    obtenerMesas();
    obtenerVendedores();
    if (lock_->requerido()) abrirVentaProtegida();
    else cargarVenta();
    cargarInsumosEntregados();
    obtenerClientes();
    cargarConfigPuntos();
    cargarActividadEconomica();
}

PosEditarScreen::~PosEditarScreen() { lock_->dispose(); }

void PosEditarScreen::toast(const QString& text, bool error, bool success) {
    ToastService::show(this, text, error, success);
}

bool PosEditarScreen::isAdmin() const { return auth_.hasRole(); }

double PosEditarScreen::precioBaseProducto(const productos_model::Producto& producto) const {
    return pos_totales::precioBaseProducto(producto, state_.clienteMayorista());
}

QString PosEditarScreen::pictureUrl(const productos_model::Producto& producto) const {
    const QString imagen = producto.imagen.value_or(QString()).trimmed();
    if (imagen.isEmpty()) return {};
    return productos_.client().baseUrl() + QStringLiteral("/imagenes/") + imagen;
}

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

    catalogo_ = new CatalogoPanel(images_, this);
    catalogo_->setOrdenEditor();
    cart_ = new CartPanel(images_, this);
    pagoCard_ = new PagoCard(this);
    cart_->addEditorParts(pagoCard_);
    panes_ = new PosPanes(catalogo_, cart_, this);
    col->addWidget(panes_, 1);

    connect(cotizacion_, &QToolButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::instance())
            nav->push(QStringLiteral("/ventas/cotizacion/pdf/") + QString::number(ventaIdOperativo()));
    });
    connect(catalogo_, &CatalogoPanel::busquedaCambiada, this, [this](const QString& t) {
        state_.busqueda = t;
        catalogo_->mostrar(state_, true, false);
    });
    connect(catalogo_, &CatalogoPanel::categoriaElegida, this, [this](std::optional<qint64> c) {
        state_.categoriaSeleccionada = c;
        catalogo_->mostrar(state_, true, false);
    });
    connect(catalogo_, &CatalogoPanel::vendedorElegido, this, [this](std::optional<qint64> id) {
        state_.vendedorId = id;
        refresh();
    });
    connect(catalogo_, &CatalogoPanel::tipoDocumentoElegido, this, &PosEditarScreen::setTipoDocumento);
    connect(catalogo_, &CatalogoPanel::mesaElegida, this, [this](std::optional<qint64> id) {
        state_.mesaId = id;
        refresh();
    });
    connect(catalogo_, &CatalogoPanel::parametrosAbiertos, this, [this](bool open) {
        state_.parametrosExpandidos = open;
        refresh();
    });
    connect(catalogo_, &CatalogoPanel::productoTocado, this, [this](int i) {
        if (i >= 0 && i < int(state_.productos.size())) addToCart(state_.productos[size_t(i)]);
    });
    catalogo_->setPuedeCrearClientes(puedeCrearClientes());
    connect(catalogo_, &CatalogoPanel::buscarClienteTocado, this, [this] { buscarCliente(); });
    connect(catalogo_, &CatalogoPanel::nuevoClienteTocado, this, [this] { crearClienteRapido(); });
    connect(catalogo_, &CatalogoPanel::agregarComboTocado, combosCtl_, [this] { combosCtl_->abrirSelectorCombos(); });

    connect(cart_, &CartPanel::vaciar, this, &PosEditarScreen::clearCart);
    connect(cart_, &CartPanel::guardar, this, [this] { actualizarVenta(); });
    connect(cart_, &CartPanel::facturar, this, [this] { facturar(); });
    connect(cart_, &CartPanel::menos, this, &PosEditarScreen::decrement);
    connect(cart_, &CartPanel::mas, this, &PosEditarScreen::increment);
    connect(cart_, &CartPanel::eliminar, this, &PosEditarScreen::remove);
    connect(cart_, &CartPanel::cantidad, this, [this](int i) { editarCantidadItem(i); });
    connect(cart_, &CartPanel::editarPrecio, this, [this](int i) { editarPrecioItem(i); });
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

    auto* grid = catalogo_->grid();
    grid->gridModel()->setPriceOf([this](const productos_model::Producto& p) { return precioBaseProducto(p); });
    grid->gridModel()->setUrlOf([this](const productos_model::Producto& p) { return pictureUrl(p); });
    setFocusProxy(catalogo_->searchField());
}

void PosEditarScreen::refresh() {
    const qint64 id = ventaIdOperativo();
    if (esApartado_) titulo_->setText(id < 1 ? QStringLiteral("Nuevo Apartado") : QStringLiteral("Editar Apartado"));
    else if (esVentaRapida_) titulo_->setText(QStringLiteral("Venta rápida"));
    else titulo_->setText(QStringLiteral("POS"));
    cotizacion_->setVisible(id > 0);

    const auto t = state_.totalesEditor();
    catalogo_->mostrar(state_, false, false);
    CartPanelVista v;
    v.items = &state_.items;
    v.totales = t;
    v.totalesVista.pantalla = pos_totales::Pantalla::Editor;
    v.totalesVista.tipoDocumento = state_.tipoDocumento;
    v.totalesVista.descuentoGlobal = state_.descuentoGlobal;
    v.totalesVista.propina = state_.propina;
    v.totalesVista.costoEnvio = state_.costoEnvio;
    v.totalesVista.propinasHabilitadas = state_.propinasHabilitadas;
    v.totalesVista.puedeDarDescuento = isAdmin() || auth_.hasPermission(QStringLiteral("descuentos.aplicar"));
    v.totalesVista.combos = pos_carrito::lineasCombos(state_.combosAplicados);
    v.puedeEditarPrecio = isAdmin();
    const bool puede = !state_.items.empty() && lock_->tieneLock() && !state_.ventaIncompleta && !state_.ocupado;
    v.guardarHabilitado = puede;
    v.guardarTexto = esApartado_ ? QStringLiteral("Guardar Apartado") : QStringLiteral("Guardar");
    v.facturarTexto = esApartado_ ? QStringLiteral("Convertir en Factura") : QStringLiteral("Facturar");
    v.facturarHabilitado = puede && (!esApartado_ || id > 0);
    v.pictureUrl = [this](const productos_model::Producto& p) { return pictureUrl(p); };
    cart_->mostrar(v);
    panes_->mostrarResumen(int(state_.items.size()), t.unidades, t.totalCobro);

    PagoCardVista p;
    p.condicionPago = state_.condicionPago;
    p.fechaVencimiento = state_.fechaVencimiento;
    for (int i = 0; i < int(state_.pagos.size()); ++i)
        p.pagos.push_back({pos_editar::tituloPago(state_.pagos[size_t(i)]), pos_editar::subtituloPago(state_, i)});
    p.totalPagado = pos_totales::moneyCents(t.pagos);
    p.faltante = pos_totales::money(t.faltante());
    p.agregarPagoHabilitado = state_.condicionPago == QStringLiteral("Credito") || t.totalCobro - t.pagos > 0;
    for (const Json& r : state_.insumosEntregados) {
        const auto it = r.find("nombre");
        const QString nombre = it != r.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                                : QStringLiteral("Insumo");
        p.insumos.push_back({nombre, pos_editar::cantidadInsumo(r)});
    }
    pagoCard_->mostrar(p);
}

// ---- parameters ----

void PosEditarScreen::setTipoDocumento(const QString& tipo) {
    const QString before = state_.tipoDocumento;
    state_.tipoDocumento = tipo.isEmpty() ? QStringLiteral("Recibo") : tipo;
    if (state_.totalesEditor().excede) {
        state_.tipoDocumento = before;
        toast(QStringLiteral("Monto demasiado grande"), true);
    }
    refresh();
}

void PosEditarScreen::setCliente(std::optional<qint64> id) {
    state_.clienteId = id;
    catalogo_->mostrar(state_, false, true);
    refresh();
    aplicarPrecioCliente();
}

bool PosEditarScreen::puedeCrearClientes() const { return pos_clientes::puedeCrear(auth_); }

void PosEditarScreen::seleccionarCliente(const clientes_model::Cliente& cliente) {
    // Recorded as the sale's own customer too: a customer list answering later restores it.
    state_.clienteIdFijado = cliente.id;
    state_.clienteFijado = cliente;
    setCliente(cliente.id);
}

QCoro::Task<void> PosEditarScreen::buscarCliente() {
    QPointer<PosEditarScreen> self(this);
    auto task = pos_clientes::buscar(this, state_.clientes);
    const std::optional<clientes_model::Cliente> elegido = co_await std::move(task);
    if (!self || !elegido) co_return;
    seleccionarCliente(*elegido);
}

QCoro::Task<void> PosEditarScreen::crearClienteRapido() {
    QPointer<PosEditarScreen> self(this);
    auto task = pos_clientes::crearRapido(this, clientes_, auth_);
    const std::optional<clientes_model::Cliente> nuevo = co_await std::move(task);
    if (!self || !nuevo) co_return;
    state_.clientes.insert(state_.clientes.begin(), *nuevo);
    seleccionarCliente(*nuevo);
}

void PosEditarScreen::setCondicionPago(const QString& condicion) {
    state_.condicionPago = condicion.isEmpty() ? QStringLiteral("Contado") : condicion;
    if (state_.condicionPago == QStringLiteral("Contado")) state_.fechaVencimiento.reset();
    refresh();
}

void PosEditarScreen::setFechaVencimiento(std::optional<QDate> fecha) {
    state_.fechaVencimiento = fecha;
    refresh();
}

QDate PosEditarScreen::fechaMinima() const {
    const QDate hoy = editorHoy();
    return state_.fechaVencimiento && *state_.fechaVencimiento < hoy ? *state_.fechaVencimiento : hoy;
}

QDate PosEditarScreen::fechaMaxima() const { return QDate(editorHoy().year() + 5, 12, 31); }

QCoro::Task<void> PosEditarScreen::elegirFechaVencimiento() {
    QPointer<PosEditarScreen> self(this);
    const QDate inicial = state_.fechaVencimiento.value_or(editorHoy());
    auto task = DatePickerDialog::pick(this, inicial, fechaMinima(), fechaMaxima());
    const std::optional<QDate> fecha = co_await std::move(task);
    if (!self || !fecha) co_return;
    setFechaVencimiento(*fecha);
}

// ---- loads ----

QCoro::Task<void> PosEditarScreen::obtenerProductos() {
    QPointer<PosEditarScreen> self(this);
    auto task = pos_cargas::productos(productos_);
    auto productos = co_await std::move(task);
    if (!self) co_return;
    if (productos) {
        state_.productos = std::move(*productos);
        catalogo_->mostrar(state_, true, false);
    }
    emit loadApplied(QStringLiteral("productos"));
}

QCoro::Task<void> PosEditarScreen::obtenerCategorias() {
    QPointer<PosEditarScreen> self(this);
    auto task = pos_cargas::categorias(productos_);
    auto categorias = co_await std::move(task);
    if (!self) co_return;
    if (categorias) {
        state_.categorias = std::move(*categorias);
        refresh();
    }
    emit loadApplied(QStringLiteral("categorias"));
}

QCoro::Task<void> PosEditarScreen::obtenerMesas() {
    QPointer<PosEditarScreen> self(this);
    auto task = pos_cargas::mesas(ventas_);
    auto mesas = co_await std::move(task);
    if (!self) co_return;
    // The editor offers no table from a list it could not read.
    state_.mesas = mesas ? std::move(*mesas) : std::vector<mesa_model::Mesa>();
    refresh();
    emit loadApplied(QStringLiteral("mesas"));
}

QCoro::Task<void> PosEditarScreen::obtenerVendedores() {
    QPointer<PosEditarScreen> self(this);
    auto task = pos_cargas::vendedores(ventas_);
    auto lista = co_await std::move(task);
    if (!self) co_return;
    const auto& user = auth_.user();
    // The seller the stored sale named wins over the default, whichever came first.
    const bool ok = pos_cargas::aplicarVendedores(state_, std::move(lista), user ? user->id : std::nullopt,
                                                  state_.vendedorDeVenta);
    refresh();
    if (!ok) toast(QStringLiteral("Error al obtener vendedores"), true);
    emit loadApplied(QStringLiteral("vendedores"));
}

QCoro::Task<void> PosEditarScreen::obtenerClientes() {
    QPointer<PosEditarScreen> self(this);
    auto task = pos_cargas::clientes(clientes_);
    auto clientes = co_await std::move(task);
    if (!self) co_return;
    if (clientes) {
        if (state_.clienteIdFijado && state_.clienteFijado) {
            bool listed = false;
            for (const auto& c : *clientes) listed = listed || c.id == *state_.clienteIdFijado;
            if (!listed) clientes->insert(clientes->begin(), *state_.clienteFijado);
        }
        state_.clientes = std::move(*clientes);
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
    QPointer<PosEditarScreen> self(this);
    auto client = std::shared_ptr<PuntosService>(new PuntosService(ventas_.client()));
    auto task = client->getConfiguracion();
    Json r = co_await std::move(task);
    if (!self) co_return;
    if (r.is_array() && !r.empty()) r = r.front();
    if (r.is_object()) {
        const auto it = r.find("valor_punto");
        state_.valorPunto = it == r.end() ? 0.0 : json_readers::tolerantReal(&*it).value_or(0.0);
    }
    emit loadApplied(QStringLiteral("puntos"));
}

QCoro::Task<void> PosEditarScreen::cargarActividadEconomica() {
    QPointer<PosEditarScreen> self(this);
    auto task = pos_cargas::empresa(ventas_.client());
    const auto flags = co_await std::move(task);
    if (!self) co_return;
    if (flags) {
        pos_cargas::aplicarEmpresa(state_, *flags, [this] { return state_.totalesEditor().excede; });
        refresh();
    }
    emit loadApplied(QStringLiteral("empresa"));
}

QCoro::Task<void> PosEditarScreen::abrirVentaProtegida() {
    QPointer<PosEditarScreen> self(this);
    auto task = lock_->acquire();
    const bool granted = co_await std::move(task);
    if (!self || !granted) co_return;
    auto load = cargarVenta();
    co_await std::move(load);
}

QCoro::Task<void> PosEditarScreen::cargarVenta() {
    const qint64 id = ventaIdOperativo();
    if (id < 1) co_return;
    QPointer<PosEditarScreen> self(this);
    VentasService* service = &ventas_;
    Json venta;
    bool leida = false;
    try {
        auto task = service->obtenerVenta(int(id));
        venta = co_await std::move(task);
        leida = true;
    } catch (const std::exception&) {
    }
    if (!self) co_return;
    // Filled on a copy and applied whole: a sale read halfway would overwrite the stored one.
    PosEditarState copia = state_;
    try {
        if (!leida) throw std::runtime_error("sin venta");
        pos_editar::llenarDesdeVenta(copia, venta);
    } catch (const std::exception&) {
        state_.ventaIncompleta = true;
        refresh();
        toast(QStringLiteral("No se pudo cargar la venta"), true);
        emit loadApplied(QStringLiteral("venta"));
        co_return;
    }
    copia.ventaIncompleta = false;
    state_ = std::move(copia);
    catalogo_->mostrar(state_, false, true);
    refresh();
    emit carritoCambiado();
    emit loadApplied(QStringLiteral("venta"));
}

// ---- cart ----

bool PosEditarScreen::instalar(std::vector<cart_item::CartItem> items) {
    if (pos_totales::calcular(state_.entradaEditor(&items)).excede) {
        toast(QStringLiteral("Monto demasiado grande"), true);
        return false;
    }
    state_.items = std::move(items);
    refresh();
    emit carritoCambiado();
    return true;
}

void PosEditarScreen::addToCart(const productos_model::Producto& producto) {
    auto c = pos_carrito::agregar(state_.items, producto, precioBaseProducto(producto));
    if (!c.error.isEmpty()) {
        toast(c.error, true);
        return;
    }
    instalar(std::move(c.items));
}

void PosEditarScreen::increment(int index) {
    auto c = pos_carrito::incrementar(state_.items, index);
    if (!c.error.isEmpty()) {
        toast(c.error, true);
        return;
    }
    instalar(std::move(c.items));
}

void PosEditarScreen::decrement(int index) { instalar(pos_carrito::decrementar(state_.items, index)); }

void PosEditarScreen::remove(int index) { instalar(pos_carrito::quitar(state_.items, index)); }

QCoro::Task<void> PosEditarScreen::editarCantidadItem(int index) {
    if (index < 0 || index >= int(state_.items.size())) co_return;
    QPointer<PosEditarScreen> self(this);
    const auto line = state_.items[size_t(index)];
    std::optional<double> maximo;
    if (!line.producto.sinLimite) maximo = pos_logic::disponible(line.producto);
    auto task = EditarCantidadDialog::ask(this, line.producto.nombre, line.cantidad, maximo);
    const std::optional<qint64> cantidad = co_await std::move(task);
    if (!self || !cantidad || index >= int(state_.items.size())) co_return;
    auto items = state_.items;
    items[size_t(index)] = items[size_t(index)].copyWith(*cantidad);
    instalar(std::move(items));
}

QCoro::Task<void> PosEditarScreen::editarPrecioItem(int index) {
    if (!isAdmin() || index < 0 || index >= int(state_.items.size())) co_return;
    QPointer<PosEditarScreen> self(this);
    const auto line = state_.items[size_t(index)];
    EditarPrecioDialog::Datos datos;
    datos.nombre = line.producto.nombre;
    datos.precioLista = line.producto.precio;
    datos.precioCosto = line.producto.precioCompra;
    datos.precioActual = line.precio;
    datos.conPorcentaje = true;
    auto task = EditarPrecioDialog::ask(this, datos);
    const std::optional<double> precio = co_await std::move(task);
    if (!self || !precio || index >= int(state_.items.size())) co_return;
    const double base = pos_totales::round2(precioBaseProducto(line.producto));
    auto items = state_.items;
    items[size_t(index)] = items[size_t(index)].copyWith(std::nullopt, *precio, std::abs(*precio - base) > 0.001);
    instalar(std::move(items));
}

void PosEditarScreen::clearCart() {
    state_.items.clear();
    state_.descuentoGlobal = 0;
    state_.descuentoCombosCents = 0;
    state_.combosAplicados.clear();
    state_.costoEnvio = 0;
    ++state_.combosSeq;
    refresh();
}

void PosEditarScreen::aplicarPrecioCliente() {
    auto items = pos_carrito::repreciar(state_.items, [this](const productos_model::Producto& p) {
        return precioBaseProducto(p);
    });
    if (items) instalar(std::move(*items));
}

QCoro::Task<void> PosEditarScreen::abrirModalEnvio() {
    QPointer<PosEditarScreen> self(this);
    auto task = MontoDialog::ask(this, MontoDialog::Tipo::Envio, state_.costoEnvio);
    const std::optional<double> nuevo = co_await std::move(task);
    if (!self || !nuevo) co_return;
    const double antes = state_.costoEnvio;
    state_.costoEnvio = *nuevo;
    if (state_.totalesEditor().excede) {
        state_.costoEnvio = antes;
        toast(QStringLiteral("Monto demasiado grande"), true);
    }
    refresh();
}

QCoro::Task<void> PosEditarScreen::abrirModalDescuento() {
    QPointer<PosEditarScreen> self(this);
    const QString linea =
        QStringLiteral("Subtotal productos: ") + pos_totales::moneyCents(state_.totalesEditor().subtotalProductos);
    auto task = DescuentoDialog::ask(this, linea, state_.descuentoGlobal);
    const std::optional<double> nuevo = co_await std::move(task);
    if (!self || !nuevo) co_return;
    state_.descuentoGlobal = *nuevo;
    refresh();
}

QCoro::Task<void> PosEditarScreen::abrirModalPropina() {
    QPointer<PosEditarScreen> self(this);
    auto task = MontoDialog::ask(this, MontoDialog::Tipo::PropinaEditor, state_.propina);
    const std::optional<double> nueva = co_await std::move(task);
    if (!self || !nueva) co_return;
    const double antes = state_.propina;
    state_.propina = *nueva;
    if (state_.totalesEditor().excede) {
        state_.propina = antes;
        toast(QStringLiteral("Monto demasiado grande"), true);
    }
    refresh();
}

// ---- payments ----

double PosEditarScreen::saldoDisponible() const {
    const auto* c = state_.clienteSeleccionado();
    double usado = 0;
    for (const auto& p : state_.pagos)
        if (p.metodo == QStringLiteral("Saldo")) usado += p.monto;
    return pos_totales::round2((c ? c->saldo.value_or(0.0) : 0.0) - usado);
}

double PosEditarScreen::puntosDisponibles() const {
    const auto* c = state_.clienteSeleccionado();
    double usados = 0;
    for (const auto& p : state_.pagos)
        if (p.metodo == QStringLiteral("Puntos")) usados += p.puntos.value_or(0.0);
    return pos_totales::round2((c ? c->puntos.value_or(0.0) : 0.0) - usados);
}

QCoro::Task<void> PosEditarScreen::abrirModalPago() {
    QPointer<PosEditarScreen> self(this);
    const auto t = state_.totalesEditor();
    PagoEditorContexto c;
    c.pendiente = t.faltante();
    c.totalCobro = double(t.totalCobro) / 100.0;
    c.saldoDisponible = saldoDisponible();
    c.puntosDisponibles = puntosDisponibles();
    c.valorPunto = state_.valorPunto;
    c.hayCliente = state_.clienteSeleccionado() != nullptr;
    c.esRestaurante = state_.esRestaurante();
    auto task = PagoEditorDialog::pedir(this, c);
    std::optional<PagoDraft> draft = co_await std::move(task);
    if (!self || !draft) co_return;
    agregarPago(draft->pago, draft->comprobanteBytes, draft->comprobanteNombre);
}

void PosEditarScreen::agregarPago(const pagos_model::Pago& pago, std::optional<QByteArray> bytes,
                                  std::optional<QString> nombre) {
    state_.pagos.push_back(pago);
    state_.comprobantesBytes.push_back(std::move(bytes));
    state_.comprobantesNombres.push_back(std::move(nombre));
    refresh();
}

void PosEditarScreen::eliminarPago(int index) {
    if (index < 0 || index >= int(state_.pagos.size())) return;
    state_.pagos.erase(state_.pagos.begin() + index);
    if (index < int(state_.comprobantesBytes.size()))
        state_.comprobantesBytes.erase(state_.comprobantesBytes.begin() + index);
    if (index < int(state_.comprobantesNombres.size()))
        state_.comprobantesNombres.erase(state_.comprobantesNombres.begin() + index);
    refresh();
}

// ---- saving and invoicing ----

QCoro::Task<std::optional<qint64>> PosEditarScreen::guardarVentaInterna(bool soloActualizar) {
    if (state_.items.empty()) {
        toast(QStringLiteral("El carrito está vacío"), true);
        co_return std::nullopt;
    }
    QPointer<PosEditarScreen> self(this);
    auto ensure = lock_->ensureForMutation();
    const bool ok = co_await std::move(ensure);
    if (!self || !ok) co_return std::nullopt;
    VentasService* service = &ventas_;
    const qint64 id = ventaIdOperativo();
    pos_editar::Envio envio{lock_->token(), soloActualizar, esApartado_};
    try {
        if (id > 0) {
            if (pos_editar::hayComprobantes(state_)) {
                MultipartForm form = pos_editar::formularioGuardar(state_, envio);
                auto task = service->editarVenta(int(id), std::move(form));
                co_await std::move(task);
            } else {
                Json body = pos_editar::cuerpoGuardar(state_, envio);
                auto task = service->editarVenta(int(id), std::move(body));
                co_await std::move(task);
            }
            if (!self) co_return std::nullopt;
            toast(QStringLiteral("Venta actualizada"), false, true);
            co_return id;
        }
        Json body = pos_editar::cuerpoGuardar(state_, envio);
        auto task = service->agregarVenta(std::move(body));
        const Json answer = co_await std::move(task);
        const std::optional<qint64> nuevo = pos_editar::extractVentaId(answer);
        if (!self) co_return nuevo;
        if (nuevo) state_.ventaIdActual = *nuevo;
        refresh();
        toast(esApartado_ ? QStringLiteral("Apartado creado") : QStringLiteral("Venta creada"), false, true);
        co_return nuevo;
    } catch (const std::exception& e) {
        if (!self) co_return std::nullopt;
        const QString message = apiErrorMessage(e, QStringLiteral("Error al guardar"));
        const auto* http = dynamic_cast<const HttpError*>(&e);
        if (http && http->status == 409) {
            handleLostEditLock(message);
        } else {
            toast(message, true);
        }
    }
    co_return std::nullopt;
}

QCoro::Task<void> PosEditarScreen::actualizarVenta() {
    if (state_.ocupado) co_return;
    QPointer<PosEditarScreen> self(this);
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
    if (credito && !state_.clienteSeleccionado()) {
        toast(QStringLiteral("El cliente es requerido para ventas al crédito"), true);
        co_return;
    }
    if (!credito && state_.pagos.empty()) {
        toast(QStringLiteral("Debe registrar al menos un pago"), true);
        co_return;
    }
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
        if (answer != true) {
            terminar();
            co_return;
        }
    }
    const auto t = state_.totalesEditor();
    if (!credito) {
        const std::int64_t cobro = pos_editar::cobroContadoCents(state_, t);
        if (t.pagos < cobro) {
            toast(QStringLiteral("Para ventas de contado debe cubrir el 100%. Faltan ") +
                      pos_totales::moneyCents(cobro - t.pagos),
                  true);
            terminar();
            co_return;
        }
    } else if (t.pagos - t.totalCobro > 0) {
        toast(QStringLiteral("El total de pagos no puede exceder el total a cobrar de la venta"), true);
        terminar();
        co_return;
    }
    auto store = guardarVentaInterna(false);
    const std::optional<qint64> id = co_await std::move(store);
    if (!self) co_return;
    if (!id || *id < 1) {
        terminar();
        co_return;
    }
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
        auto task = service->facturar(int(*id), std::move(body));
        co_await std::move(task);
        if (!self) co_return;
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
        else toast(message, true);
    }
    terminar();
}

QCoro::Task<void> PosEditarScreen::handleLostEditLock(QString message) {
    if (avisoLockPerdido_) co_return;
    QPointer<PosEditarScreen> self(this);
    avisoLockPerdido_ = true;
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
    std::unique_ptr<HttpClient> client(ApiClient::create(auth_));
    InsumosService service(*client);
    try {
        auto task = service.historialVenta(int(id));
        const Json historial = co_await std::move(task);
        if (!self) co_return;
        state_.insumosEntregados = pos_editar::leerInsumosEntregados(historial);
        refresh();
    } catch (const std::exception&) {
        // The list keeps what it had.
    }
    if (self) emit loadApplied(QStringLiteral("insumos"));
}

QCoro::Task<void> PosEditarScreen::eliminarInsumoEntregado(int index) {
    if (index < 0 || index >= int(state_.insumosEntregados.size())) co_return;
    const Json registro = state_.insumosEntregados[size_t(index)];
    const auto idIt = registro.find("id_insumo_venta");
    if (idIt == registro.end() || idIt->is_null()) co_return;
    QPointer<PosEditarScreen> self(this);
    const auto n = registro.find("nombre");
    const QString nombre = n != registro.end() && n->is_string() ? QString::fromStdString(n->get<std::string>())
                                                                 : QStringLiteral("Insumo");
    auto ask = ConfirmDialog::ask(this, QStringLiteral("Eliminar insumo"),
                                  QStringLiteral("Desea eliminar \"") + nombre + QStringLiteral("\" de la venta?"),
                                  QStringLiteral("Cancelar"), QStringLiteral("Eliminar"));
    const std::optional<bool> answer = co_await std::move(ask);
    if (!self || answer != true) co_return;
    std::unique_ptr<HttpClient> client(ApiClient::create(auth_));
    InsumosService service(*client);
    try {
        if (!idIt->is_number_integer()) throw std::invalid_argument("El id del insumo no es un entero");
        auto task = service.eliminarUsoVenta(int(idIt->get<qint64>()));
        const InsumosService::Reply reply = co_await std::move(task);
        if (!self) co_return;
        if (!reply.accepted()) throw std::runtime_error(pos_editar::mensajeRespuesta(reply.data, reply.status).toStdString());
        auto reload = cargarInsumosEntregados();
        co_await std::move(reload);
        if (!self) co_return;
        toast(QStringLiteral("Insumo eliminado de la venta"), false, true);
    } catch (const std::exception& e) {
        if (self) toast(QStringLiteral("Error al eliminar insumo: ") + QString::fromUtf8(e.what()), true);
    }
}

QCoro::Task<void> PosEditarScreen::abrirDialogoInsumos() {
    QPointer<PosEditarScreen> self(this);
    std::unique_ptr<HttpClient> client(ApiClient::create(auth_));
    InsumosService service(*client);
    auto pick = SeleccionarInsumosDialog::show(this, service);
    const std::optional<Json> usos = co_await std::move(pick);
    if (!self || !usos || !usos->is_array() || usos->empty()) co_return;
    try {
        auto task = service.registrarUsoInsumos(int(ventaIdOperativo()), *usos);
        const InsumosService::Reply reply = co_await std::move(task);
        if (!self) co_return;
        if (!reply.accepted()) throw std::runtime_error(pos_editar::mensajeRespuesta(reply.data, reply.status).toStdString());
        auto reload = cargarInsumosEntregados();
        co_await std::move(reload);
        if (!self) co_return;
        toast(QStringLiteral("Insumos registrados exitosamente"), false, true);
    } catch (const std::exception& e) {
        if (self) toast(QStringLiteral("Error al registrar insumos: ") + QString::fromUtf8(e.what()), true);
    }
}

// ---- quick sale ----

VentaRapidaScreen::VentaRapidaScreen(ProductosService& productos, ClientesService& clientes, VentasService& ventas,
                                     AuthService& auth, CombosService& combos, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("VentaRapidaScreen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    editor_ = new PosEditarScreen(productos, clientes, ventas, combos, 0, auth, true, false, this);
    col->addWidget(editor_);
    setFocusProxy(editor_);
}

#include "moc_pos_editar_screen.cpp"
