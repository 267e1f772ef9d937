/*
 * Turns taps, edits and choices from the catalogue and cart panels into changes of one PosState,
 * which the screen's refresh hook then draws. crearPaneles() must run before iniciar(), which
 * stores the state and hooks the operations rely on. Cart edits build a new list of lines for
 * instalar(), which refuses it during a send or when totals leave their bounds, and otherwise
 * stores it and emits carritoCambiado for the combo check; clearCart() writes the state directly.
 * Dialogs and loads are coroutines that stop if the screen has gone when they resume.
 */
#include "screens/ventas/pos/pos_base.h"

#include <cmath>

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/toast_service.h"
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
#include "screens/ventas/pos/pos_state.h"
#include "services/productos_service.h"
#include "services/ventas_service.h"
#include "widgets/confirm_dialog.h"
#include "widgets/remote_image_cache.h"

PosBase::PosBase(ProductosService& productos, ClientesService& clientes, VentasService& ventas,
                 CombosService& combos, AuthService& auth, QWidget* parent)
    : QWidget(parent), productos_(productos), clientes_(clientes), ventas_(ventas), combos_(combos), auth_(auth) {
    // Made here because crearPaneles() hands this one cache to both panels; the screen is its
    // parent and deletes it.
    images_ = new RemoteImageCache(productos_.client(), this);
}

PosBase::~PosBase() = default;

// `partes` runs when both panels exist but PosPanes has not yet taken them, so a screen can add
// its own widgets through catalogo() and cart() before the layout is made.
void PosBase::crearPaneles(QVBoxLayout* col, const std::function<void()>& partes) {
    catalogo_ = new CatalogoPanel(images_, this);
    cart_ = new CartPanel(images_, this);
    if (partes) partes();
    panes_ = new PosPanes(catalogo_, cart_, this);
    col->addWidget(panes_, 1);
    // Giving the focus to the screen itself lands it in the search field, ready for typing or a
    // scan.
    setFocusProxy(catalogo_->searchField());
}

// Keeps a pointer to `state`, which must therefore outlive the use of this screen. The refresh,
// entrada and seleccionarCliente hooks are called without a test and must be set;
// productosCargados, conservarVendedor and enviando may be empty.
void PosBase::iniciar(PosState& state, Hooks hooks) {
    venta_ = &state;
    hooks_ = std::move(hooks);
    PosCombos::Hooks combosHooks;
    // Copied from hooks_, not from `hooks`, which has just been moved from.
    combosHooks.refresh = hooks_.refresh;
    combosHooks.instalar = [this](std::vector<cart_item::CartItem> items) { return instalar(std::move(items)); };
    combosHooks.precioBase = [this](const productos_model::Producto& p) { return precioBaseProducto(p); };
    combosCtl_ = new PosCombos(this, state, ventas_, combos_, std::move(combosHooks));
    // instalar() emits this signal after storing the lines, so the combo check starts from the new
    // cart. With the control as context, the connection ends when the control is destroyed.
    connect(this, &PosBase::carritoCambiado, combosCtl_, [this] { combosCtl_->refreshCombos(); });
    connect(catalogo_, &CatalogoPanel::agregarComboTocado, combosCtl_, [this] { combosCtl_->abrirSelectorCombos(); });

    // The names must match those the panel sends; another one is ignored. The returned tasks are
    // dropped, which is fine with QCoro: a coroutine starts at once and runs on without its Task
    // object.
    connect(catalogo_, &CatalogoPanel::reintentarCarga, this, [this](const QString& which) {
        if (which == QLatin1String("productos")) obtenerProductos();
        else if (which == QLatin1String("categorias")) obtenerCategorias();
        else if (which == QLatin1String("vendedores")) obtenerVendedores();
        else if (which == QLatin1String("mesas")) cargarMesas();
    });
    connect(catalogo_, &CatalogoPanel::busquedaCambiada, this, &PosBase::setBusqueda);
    connect(catalogo_, &CatalogoPanel::categoriaElegida, this, &PosBase::setCategoria);
    connect(catalogo_, &CatalogoPanel::vendedorElegido, this, &PosBase::setVendedor);
    connect(catalogo_, &CatalogoPanel::mesaElegida, this, &PosBase::setMesa);
    connect(catalogo_, &CatalogoPanel::tipoDocumentoElegido, this, &PosBase::setTipoDocumento);
    connect(catalogo_, &CatalogoPanel::parametrosAbiertos, this, [this](bool open) {
        venta_->parametrosExpandidos = open;
        hooks_.refresh();
    });
    connect(catalogo_, &CatalogoPanel::productoTocado, this, [this](int i) { onTapProducto(i); });
    connect(catalogo_, &CatalogoPanel::buscarClienteTocado, this, [this] { buscarCliente(); });
    connect(catalogo_, &CatalogoPanel::nuevoClienteTocado, this, [this] { crearClienteRapido(); });
    catalogo_->setPuedeCrearClientes(puedeCrearClientes());
    auto* grid = catalogo_->grid();
    // The grid gets functions instead of fixed values: a price asked for after the customer
    // changed follows the new customer's rule, since precioBaseProducto() reads the state on every
    // call.
    grid->gridModel()->setPriceOf([this](const productos_model::Producto& p) { return precioBaseProducto(p); });
    grid->gridModel()->setUrlOf([this](const productos_model::Producto& p) { return pictureUrl(p); });

    // clearCart() is virtual, so a screen that overrides it has its own version run from this
    // button too.
    connect(cart_, &CartPanel::vaciar, this, &PosBase::clearCart);
    connect(cart_, &CartPanel::menos, this, &PosBase::decrement);
    connect(cart_, &CartPanel::mas, this, &PosBase::increment);
    connect(cart_, &CartPanel::eliminar, this, &PosBase::remove);
    connect(cart_, &CartPanel::cantidad, this, [this](int i) { editarCantidadItem(i); });
    connect(cart_, &CartPanel::editarPrecio, this, [this](int i) { editarPrecioItem(i); });
}

pos_totales::Totales PosBase::totales() const { return pos_totales::calcular(hooks_.entrada(nullptr)); }

// `t` should come from the same state, as totales() gives it; the entrada hook is asked again here
// only for the screen kind and the shipping cost. v.items points at the state's own vector, not at
// a copy, so the view must not outlive the state.
CartPanelVista PosBase::vistaCarrito(const pos_totales::Totales& t) const {
    const pos_totales::Entrada e = hooks_.entrada(nullptr);
    CartPanelVista v;
    v.items = &venta_->items;
    v.totales = t;
    v.totalesVista.pantalla = e.pantalla;
    v.totalesVista.tipoDocumento = venta_->tipoDocumento;
    v.totalesVista.descuentoGlobal = venta_->descuentoGlobal;
    v.totalesVista.propina = venta_->propina;
    v.totalesVista.costoEnvio = e.costoEnvio;
    v.totalesVista.propinasHabilitadas = venta_->propinasHabilitadas;
    v.totalesVista.puedeDarDescuento = puedeDarDescuento();
    v.totalesVista.combos = pos_carrito::lineasCombos(venta_->combosAplicados);
    v.puedeEditarPrecio = isAdmin();
    v.pictureUrl = [this](const productos_model::Producto& p) { return pictureUrl(p); };
    return v;
}

// With a base URL B, an image name " a.png " gives B/imagenes/a.png. A missing or blank name gives
// an empty string instead of the address of the bare folder.
QString PosBase::pictureUrl(const productos_model::Producto& producto) const {
    const QString imagen = producto.imagen.value_or(QString()).trimmed();
    if (imagen.isEmpty()) return {};
    return productos_.client().baseUrl() + QStringLiteral("/imagenes/") + imagen;
}

// ---- the sale parameters ----

void PosBase::setBusqueda(const QString& text) {
    // Unchanged text stops here, which spares the grid a new filter pass. Search and category
    // change only what the catalogue shows, so they redraw that panel alone and stay usable during
    // a send.
    if (text == venta_->busqueda) return;
    venta_->busqueda = text;
    catalogo_->mostrar(*venta_, true, false);
}

void PosBase::setCategoria(std::optional<qint64> categoria) {
    venta_->categoriaSeleccionada = categoria;
    catalogo_->mostrar(*venta_, true, false);
}

void PosBase::setVendedor(std::optional<qint64> id) {
    // The menu already shows the user's new choice, so a refusal still redraws: that puts the
    // stored seller back on screen. The table and document type setters do the same.
    if (enviando()) return hooks_.refresh();
    venta_->vendedorId = id;
    hooks_.refresh();
}

void PosBase::setMesa(std::optional<qint64> id) {
    if (enviando()) return hooks_.refresh();
    venta_->mesaId = id;
    hooks_.refresh();
}

void PosBase::setTipoDocumento(const QString& tipo) {
    if (enviando()) return hooks_.refresh();
    // totales() reads the state, so the new type has to be stored before it can be tried. If the
    // total then leaves the bounds the earlier type is put back, and the refresh below returns the
    // menu to it.
    const QString before = venta_->tipoDocumento;
    venta_->tipoDocumento = tipo.isEmpty() ? QStringLiteral("Recibo") : tipo;
    if (totales().excede) {
        venta_->tipoDocumento = before;
        toast(QStringLiteral("Monto demasiado grande"), true);
    }
    hooks_.refresh();
}

bool PosBase::isAdmin() const { return auth_.hasRole(); }

bool PosBase::puedeDarDescuento() const {
    return isAdmin() || auth_.hasPermission(QStringLiteral("descuentos.aplicar"));
}

bool PosBase::puedeCrearClientes() const { return pos_clientes::puedeCrear(auth_); }

double PosBase::precioBaseProducto(const productos_model::Producto& producto) const {
    // The chosen customer decides the price through clienteMayorista(), so one product can have a
    // different base price after the customer changes.
    return pos_totales::precioBaseProducto(producto, venta_->clienteMayorista());
}

void PosBase::toast(const QString& text, bool error, bool success) { ToastService::show(this, text, error, success); }

void PosBase::focusSearchAfterDialog() {
    // The closing dialog hands the focus back to the window's last focused control once it
    // has gone; the field takes it after that.
    catalogo_->focusSearch();
    // The panel is the timer's context, so the queued call is dropped if the panel is destroyed
    // before the event loop gets to it.
    QTimer::singleShot(0, catalogo_, &CatalogoPanel::focusSearch);
}

// ---- the cart ----

bool PosBase::instalar(std::vector<cart_item::CartItem> items) {
    // The common gate for cart changes, also lent to the combos control. It tries the lines
    // through the entrada hook before moving them in, so a false result means the cart is exactly
    // as it was.
    if (enviando()) return false;
    if (pos_totales::calcular(hooks_.entrada(&items)).excede) {
        toast(QStringLiteral("Monto demasiado grande"), true);
        return false;
    }
    venta_->items = std::move(items);
    hooks_.refresh();
    // Emitted last, so a listener reading the state finds the new lines already in it.
    emit carritoCambiado();
    return true;
}

void PosBase::clearCart() {
    if (enviando()) return;
    // This does not go through instalar(), so no carritoCambiado is emitted and no combo check
    // follows. The combo discount and the detected combos must therefore be reset by hand here.
    venta_->items.clear();
    venta_->descuentoGlobal = 0;
    venta_->descuentoCombosCents = 0;
    venta_->combosAplicados.clear();
    // An older combo answer is dropped instead of bringing its discount back.
    ++venta_->combosSeq;
    hooks_.refresh();
}

QCoro::Task<void> PosBase::onTapProducto(int catalogIndex) {
    // The index counts in the state's whole product list, not in the filtered rows.
    if (catalogIndex < 0 || catalogIndex >= int(venta_->productos.size())) co_return;
    QPointer<PosBase> self(this);
    // A copy: the tap outlives nothing it points into.
    const productos_model::Producto producto = venta_->productos[size_t(catalogIndex)];
    bool enCarrito = false;
    // Products are matched by id, so a line whose price or quantity was edited still counts as
    // being in the cart.
    for (const auto& item : venta_->items)
        if (item.producto.id == producto.id) enCarrito = true;
    if (!enCarrito) {
        addToCart(producto);
        catalogo_->focusSearch();
        co_return;
    }
    auto task = ConfirmDialog::ask(this, QStringLiteral("Producto ya en carrito"),
                                   QStringLiteral("\"") + producto.nombre +
                                       QStringLiteral("\" ya está en el carrito. ¿Desea agregarlo de nuevo?"),
                                   QStringLiteral("Cancelar"), QStringLiteral("Agregar"));
    const std::optional<bool> answer = co_await std::move(task);
    // The screen may have been closed while the dialog was open; no member may be touched before
    // this test. The other coroutines here test for the same reason.
    if (!self) co_return;
    // A dialog closed without an answer gives no value, which is not equal to true, so it counts
    // as "Cancelar".
    if (answer == true) addToCart(producto);
    // Back in the search with its text selected: a scanner's next code replaces it.
    focusSearchAfterDialog();
}

void PosBase::addToCart(const productos_model::Producto& producto) {
    // agregar() hands back a new list or an error text and the state is not written here: on an
    // error the cart stays as it was and the text is shown.
    auto c = pos_carrito::agregar(venta_->items, producto, precioBaseProducto(producto));
    if (!c.error.isEmpty()) {
        toast(c.error, true);
        return;
    }
    instalar(std::move(c.items));
}

void PosBase::increment(int index) {
    if (index < 0 || index >= int(venta_->items.size())) return;
    auto c = pos_carrito::incrementar(venta_->items, index);
    if (!c.error.isEmpty()) {
        toast(c.error, true);
        return;
    }
    instalar(std::move(c.items));
}

void PosBase::decrement(int index) {
    if (index < 0 || index >= int(venta_->items.size())) return;
    // There is no error text to show in this direction, but the result still passes through
    // instalar(), so it is refused during a send and the combos are checked again.
    instalar(pos_carrito::decrementar(venta_->items, index));
}

void PosBase::remove(int index) {
    if (index < 0 || index >= int(venta_->items.size())) return;
    instalar(pos_carrito::quitar(venta_->items, index));
}

QCoro::Task<void> PosBase::editarCantidadItem(int index) {
    if (index < 0 || index >= int(venta_->items.size())) co_return;
    QPointer<PosBase> self(this);
    const auto line = venta_->items[size_t(index)];
    // Stays empty for a product marked sinLimite, so the dialog is given no maximum; otherwise the
    // available amount is the ceiling.
    std::optional<double> maximo;
    if (!line.producto.sinLimite) maximo = pos_logic::disponible(line.producto);
    auto task = EditarCantidadDialog::ask(this, line.producto.nombre, line.cantidad, maximo);
    const std::optional<qint64> cantidad = co_await std::move(task);
    // The dialog is modal, so the line is where it was.
    if (!self || !cantidad || index >= int(venta_->items.size())) co_return;
    // The edit is made on a copy of the cart, because instalar() must be able to refuse it with
    // the stored lines untouched. It also tests for a send that began meanwhile.
    auto items = venta_->items;
    items[size_t(index)] = items[size_t(index)].copyWith(*cantidad);
    instalar(std::move(items));
}

QCoro::Task<void> PosBase::editarPrecioItem(int index) {
    if (!isAdmin() || index < 0 || index >= int(venta_->items.size())) co_return;
    QPointer<PosBase> self(this);
    const auto line = venta_->items[size_t(index)];
    EditarPrecioDialog::Datos datos;
    datos.nombre = line.producto.nombre;
    datos.precioLista = line.producto.precio;
    datos.precioCosto = line.producto.precioCompra;
    datos.precioActual = line.precio;
    datos.conPorcentaje = hooks_.precioConPorcentaje;
    auto task = EditarPrecioDialog::ask(this, datos);
    const std::optional<double> precio = co_await std::move(task);
    if (!self || !precio || index >= int(venta_->items.size())) co_return;
    const double base = pos_totales::round2(precioBaseProducto(line.producto));
    auto items = venta_->items;
    // The last argument says whether the price departs from this customer's base price. With a
    // base of 100, entering 95 differs by 5 and gives true, while entering 100 gives false; the
    // 0.001 margin keeps floating-point noise from counting as a change.
    items[size_t(index)] = items[size_t(index)].copyWith(std::nullopt, *precio, std::abs(*precio - base) > 0.001);
    instalar(std::move(items));
}

void PosBase::aplicarPrecioCliente() {
    auto items = pos_carrito::repreciar(venta_->items,
                                        [this](const productos_model::Producto& p) { return precioBaseProducto(p); });
    // No result means there is nothing to install, so the redraw and the combo check are skipped.
    if (items) instalar(std::move(*items));
}

// ---- the money editors ----

QCoro::Task<void> PosBase::pedirDescuento(QString linea) {
    if (!puedeDarDescuento()) {
        toast(QStringLiteral("No tiene permisos para aplicar descuentos"), true);
        co_return;
    }
    QPointer<PosBase> self(this);
    auto task = DescuentoDialog::ask(this, linea, venta_->descuentoGlobal);
    const std::optional<double> nuevo = co_await std::move(task);
    // Tested after the dialog, not before it: what counts is whether a send is under way when the
    // value would be written.
    if (!self || !nuevo || enviando()) co_return;
    venta_->descuentoGlobal = *nuevo;
    hooks_.refresh();
}

QCoro::Task<void> PosBase::pedirPropina(bool editor) {
    QPointer<PosBase> self(this);
    auto task = MontoDialog::ask(this, editor ? MontoDialog::Tipo::PropinaEditor : MontoDialog::Tipo::PropinaPos,
                                 venta_->propina);
    const std::optional<double> nueva = co_await std::move(task);
    if (!self || !nueva || enviando()) co_return;
    // Stored first and then tried, as with the document type: totales() sees only the state. A tip
    // that pushes the total out of bounds is replaced by the earlier one.
    const double antes = venta_->propina;
    venta_->propina = *nueva;
    if (totales().excede) {
        venta_->propina = antes;
        toast(QStringLiteral("Monto demasiado grande"), true);
    }
    hooks_.refresh();
}

// ---- the customer ----

QCoro::Task<void> PosBase::buscarCliente() {
    QPointer<PosBase> self(this);
    auto task = pos_clientes::buscar(this, venta_->clientes);
    const std::optional<clientes_model::Cliente> elegido = co_await std::move(task);
    if (!self || !elegido || enviando()) co_return;
    // The screen's hook makes the choice, since what follows from a new customer differs between
    // the screens.
    hooks_.seleccionarCliente(*elegido);
}

QCoro::Task<void> PosBase::crearClienteRapido() {
    QPointer<PosBase> self(this);
    auto task = pos_clientes::crearRapido(this, clientes_, auth_);
    const std::optional<clientes_model::Cliente> nuevo = co_await std::move(task);
    if (!self || !nuevo) co_return;
    // The new customer joins the front of the list even during a send, so the next search can find
    // it; only selecting it is held back, because that would change the sale being sent.
    venta_->clientes.insert(venta_->clientes.begin(), *nuevo);
    if (!enviando()) hooks_.seleccionarCliente(*nuevo);
}

// ---- the loads ----

QCoro::Task<void> PosBase::obtenerProductos() {
    QPointer<PosBase> self(this);
    // Cleared before the request, so a retry that succeeds leaves no old failure behind. If it
    // fails again, the message is set anew and the products loaded earlier stay.
    venta_->falloProductos.reset();
    auto task = pos_cargas::productos(productos_);
    auto productos = co_await std::move(task);
    if (!self) co_return;
    if (productos) {
        venta_->productos = std::move(*productos);
        catalogo_->mostrar(*venta_, true, false);
        // Runs after the products are stored and before the refresh below, so lines this hook adds
        // are drawn by that same refresh.
        if (hooks_.productosCargados) hooks_.productosCargados();
    } else {
        // An empty grid would read as a shop without products.
        venta_->falloProductos = QStringLiteral("No se pudo cargar el catálogo de productos.");
        catalogo_->mostrar(*venta_, true, false);
    }
    hooks_.refresh();  // the screen's buttons follow the failure and its retry
    emit loadApplied(QStringLiteral("productos"));
}

QCoro::Task<void> PosBase::obtenerCategorias() {
    QPointer<PosBase> self(this);
    venta_->falloCategorias.reset();
    auto task = pos_cargas::categorias(productos_);
    auto categorias = co_await std::move(task);
    if (!self) co_return;
    // A failure sets only the message; categories read earlier are kept. The refresh then shows
    // either outcome from the state.
    if (categorias) venta_->categorias = std::move(*categorias);
    else venta_->falloCategorias = QStringLiteral("No se pudieron cargar las categorías.");
    hooks_.refresh();
    emit loadApplied(QStringLiteral("categorias"));
}

QCoro::Task<bool> PosBase::cargarMesas() {
    QPointer<PosBase> self(this);
    venta_->falloMesas.reset();
    auto task = pos_cargas::mesas(ventas_);
    auto mesas = co_await std::move(task);
    if (!self) co_return false;
    if (mesas) venta_->mesas = std::move(*mesas);
    else venta_->falloMesas = QStringLiteral("No se pudieron cargar las mesas.");
    hooks_.refresh();
    // Moving the list out does not empty the optional itself, so this is still true after a
    // successful read, even one with no tables.
    co_return mesas.has_value();
}

QCoro::Task<void> PosBase::obtenerVendedores() {
    QPointer<PosBase> self(this);
    venta_->falloVendedores.reset();
    auto task = pos_cargas::vendedores(ventas_);
    auto lista = co_await std::move(task);
    if (!self) co_return;
    bool ok = true;
    if (lista) {
        const auto& user = auth_.user();
        // A screen without this hook does not keep the earlier seller.
        const bool conservar = hooks_.conservarVendedor && hooks_.conservarVendedor();
        // False here is a second kind of failure: the list arrived but could not be fully applied.
        // It gets a toast after the redraw, while a failed request is shown in the panel.
        ok = pos_cargas::aplicarVendedores(*venta_, std::move(*lista), user ? user->id : std::nullopt, conservar);
    } else {
        venta_->falloVendedores = QStringLiteral("No se pudieron cargar los vendedores.");
    }
    hooks_.refresh();
    if (!ok) toast(QStringLiteral("Error al obtener vendedores"), true);
    emit loadApplied(QStringLiteral("vendedores"));
}

QCoro::Task<void> PosBase::cargarActividadEconomica() {
    QPointer<PosBase> self(this);
    auto task = pos_cargas::empresa(ventas_.client());
    const auto flags = co_await std::move(task);
    if (!self) co_return;
    if (flags) {
        // The function is handed over instead of a ready answer, so the bounds can be tested
        // against the state after the flags have changed it.
        pos_cargas::aplicarEmpresa(*venta_, *flags, [this] { return totales().excede; });
        hooks_.refresh();
    }
    // Sent after a failure as well, so a listener waiting for the load is not left hanging; the
    // flags then keep their earlier values and no message is shown.
    emit loadApplied(QStringLiteral("empresa"));
}

#include "moc_pos_base.cpp"
