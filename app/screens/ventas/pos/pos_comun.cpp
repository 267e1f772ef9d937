/*
 * Turns what the user does in the catalogue and cart panels into changes of the shared `PosState`,
 * then has the screen redraw itself through `hooks_.refresh`. An edit of the cart's lines works on
 * a new list that must pass `instalar`, which tests the totals before the list replaces the old
 * one. Document type and tip are written into the state first and rolled back when the totals
 * exceed the bounds. Dialogs and loads are coroutines: each takes a `QPointer` to the controller
 * before waiting and ends without touching a member if the controller has gone meanwhile.
 */
#include "screens/ventas/pos/pos_comun.h"

#include <cmath>

#include <QTimer>
#include <QWidget>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/toast_service.h"
#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/catalogo_grid.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "screens/ventas/pos/pos_cargas.h"
#include "screens/ventas/pos/pos_carrito.h"
#include "screens/ventas/pos/pos_clientes.h"
#include "screens/ventas/pos/pos_dialogs.h"
#include "screens/ventas/pos/pos_logic.h"
#include "screens/ventas/pos/pos_state.h"
#include "services/productos_service.h"
#include "services/ventas_service.h"
#include "widgets/confirm_dialog.h"

// The screen is the QObject parent and so deletes this controller; state, panels and services are
// only referred to and must outlive its use of them. `refresh`, `entrada` and `seleccionarCliente`
// are called without a test, so a screen must set them; `carritoCambiado`, `productosCargados` and
// `conservarVendedor` may stay empty.
PosComun::PosComun(QWidget* screen, PosState& state, CatalogoPanel* catalogo, CartPanel* cart, Servicios servicios,
                   Hooks hooks)
    : QObject(screen),
      screen_(screen),
      state_(state),
      catalogo_(catalogo),
      cart_(cart),
      s_(servicios),
      hooks_(std::move(hooks)) {
    // The signal carries the name of the failed load; an unknown name does nothing. The returned
    // tasks are dropped, which is fine with QCoro: a coroutine starts at once and runs on without
    // its task object.
    connect(catalogo_, &CatalogoPanel::reintentarCarga, this, [this](const QString& which) {
        if (which == QLatin1String("productos")) cargarProductos();
        else if (which == QLatin1String("categorias")) cargarCategorias();
        else if (which == QLatin1String("vendedores")) cargarVendedores();
        else if (which == QLatin1String("mesas")) cargarMesas();
    });
    connect(catalogo_, &CatalogoPanel::busquedaCambiada, this, &PosComun::setBusqueda);
    connect(catalogo_, &CatalogoPanel::categoriaElegida, this, &PosComun::setCategoria);
    connect(catalogo_, &CatalogoPanel::vendedorElegido, this, &PosComun::setVendedor);
    connect(catalogo_, &CatalogoPanel::mesaElegida, this, &PosComun::setMesa);
    connect(catalogo_, &CatalogoPanel::tipoDocumentoElegido, this, &PosComun::setTipoDocumento);
    // Whether the parameters are open is kept in the state, so a later redraw from the state does
    // not fold them back.
    connect(catalogo_, &CatalogoPanel::parametrosAbiertos, this, [this](bool open) {
        state_.parametrosExpandidos = open;
        hooks_.refresh();
    });
    // The index counts in `state_.productos`, the whole catalogue, not among the tiles left by the
    // search.
    connect(catalogo_, &CatalogoPanel::productoTocado, this, [this](int i) { onTapProducto(i); });
    connect(catalogo_, &CatalogoPanel::buscarClienteTocado, this, [this] { buscarCliente(); });
    connect(catalogo_, &CatalogoPanel::nuevoClienteTocado, this, [this] { crearClienteRapido(); });
    catalogo_->setPuedeCrearClientes(puedeCrearClientes());
    auto* grid = catalogo_->grid();
    // The callback works out the price when it is called, so it follows the customer chosen at
    // that moment rather than the one at construction.
    grid->gridModel()->setPriceOf([this](const productos_model::Producto& p) { return precioBase(p); });
    grid->gridModel()->setUrlOf([this](const productos_model::Producto& p) { return pictureUrl(p); });

    // The cart's indexes are positions in `state_.items`, the same vector `vistaCarrito` hands to
    // the panel.
    connect(cart_, &CartPanel::menos, this, &PosComun::decrement);
    connect(cart_, &CartPanel::mas, this, &PosComun::increment);
    connect(cart_, &CartPanel::eliminar, this, &PosComun::remove);
    connect(cart_, &CartPanel::cantidad, this, [this](int i) { editarCantidadItem(i); });
    connect(cart_, &CartPanel::editarPrecio, this, [this](int i) { editarPrecioItem(i); });
}

// Computed afresh from the state on each call. `setTipoDocumento` and `abrirModalPropina` rely on
// this: they write a value into the state, ask here, and undo it if needed.
pos_totales::Totales PosComun::totales() const { return pos_totales::calcular(hooks_.entrada(nullptr)); }

// The caller passes the totals in, so the panel shows the same figures the caller worked with.
CartPanelVista PosComun::vistaCarrito(const pos_totales::Totales& t) const {
    const pos_totales::Entrada e = hooks_.entrada(nullptr);
    CartPanelVista v;
    // A pointer to the state's own vector, not a copy: the view must not outlive the state.
    v.items = &state_.items;
    v.totales = t;
    v.totalesVista.pantalla = e.pantalla;
    v.totalesVista.tipoDocumento = state_.tipoDocumento;
    v.totalesVista.descuentoGlobal = state_.descuentoGlobal;
    v.totalesVista.propina = state_.propina;
    v.totalesVista.costoEnvio = e.costoEnvio;
    v.totalesVista.propinasHabilitadas = state_.propinasHabilitadas;
    v.totalesVista.puedeDarDescuento = puedeDarDescuento();
    v.totalesVista.combos = pos_carrito::lineasCombos(state_.combosAplicados);
    // Matches the guard in `editarPrecioItem`, which checks again before its dialog opens.
    v.puedeEditarPrecio = isAdmin();
    v.pictureUrl = [this](const productos_model::Producto& p) { return pictureUrl(p); };
    return v;
}

// Empty when the product has no image name or only blanks. Otherwise the trimmed name follows the
// backend's base address: " pan.png " ends in "/imagenes/pan.png".
QString PosComun::pictureUrl(const productos_model::Producto& producto) const {
    const QString imagen = producto.imagen.value_or(QString()).trimmed();
    if (imagen.isEmpty()) return {};
    return s_.productos.client().baseUrl() + QStringLiteral("/imagenes/") + imagen;
}

// ---- the sale parameters ----

void PosComun::setBusqueda(const QString& text) {
    // A repeated text ends here and spares the catalogue a redraw.
    if (text == state_.busqueda) return;
    state_.busqueda = text;
    catalogo_->mostrar(state_, true, false);
}

void PosComun::setCategoria(std::optional<qint64> categoria) {
    state_.categoriaSeleccionada = categoria;
    catalogo_->mostrar(state_, true, false);
}

void PosComun::setVendedor(std::optional<qint64> id) {
    state_.vendedorId = id;
    hooks_.refresh();
}

void PosComun::setMesa(std::optional<qint64> id) {
    state_.mesaId = id;
    hooks_.refresh();
}

// The new type has to be in the state before `totales` can judge it; on excess the former one
// returns. The refresh runs in both cases, so after a refusal the screen shows the type that was
// kept. An empty text counts as "Recibo".
void PosComun::setTipoDocumento(const QString& tipo) {
    const QString before = state_.tipoDocumento;
    state_.tipoDocumento = tipo.isEmpty() ? QStringLiteral("Recibo") : tipo;
    if (totales().excede) {
        state_.tipoDocumento = before;
        toast(QStringLiteral("Monto demasiado grande"), true);
    }
    hooks_.refresh();
}

bool PosComun::isAdmin() const { return s_.auth.hasRole(); }

bool PosComun::puedeDarDescuento() const {
    return isAdmin() || s_.auth.hasPermission(QStringLiteral("descuentos.aplicar"));
}

bool PosComun::puedeCrearClientes() const { return pos_clientes::puedeCrear(s_.auth); }

// The same product can have two prices, depending on whether the current customer is a wholesale
// one. After a change of customer the lines already in the cart need `aplicarPrecioCliente`.
double PosComun::precioBase(const productos_model::Producto& producto) const {
    return pos_totales::precioBaseProducto(producto, state_.clienteMayorista());
}

void PosComun::toast(const QString& text, bool error, bool success) const {
    // `screen_` turns null once the screen is destroyed; the message is then dropped.
    if (screen_) ToastService::show(screen_, text, error, success);
}

void PosComun::focusSearchAfterDialog() {
    // The closing dialog hands the focus back to the window's last focused control once it
    // has gone; the field takes it after that.
    catalogo_->focusSearch();
    // A zero timer fires once control is back in the event loop. With the panel as its context,
    // the call is cancelled if the panel is destroyed first.
    QTimer::singleShot(0, catalogo_, &CatalogoPanel::focusSearch);
}

// ---- the cart ----

bool PosComun::instalar(std::vector<cart_item::CartItem> items) {
    // The candidate lines are tested before anything is stored, so a refusal leaves cart,
    // discounts and combos as they were.
    if (pos_totales::calcular(hooks_.entrada(&items)).excede) {
        toast(QStringLiteral("Monto demasiado grande"), true);
        return false;
    }
    // Store first, then redraw, then report: the combo re-check started by `carritoCambiado` must
    // read the new lines.
    state_.items = std::move(items);
    hooks_.refresh();
    if (hooks_.carritoCambiado) hooks_.carritoCambiado();
    return true;
}

// Does not pass through `instalar`, so `carritoCambiado` is not called and no re-check would clear
// the old combos; they are reset by hand here.
void PosComun::clearCart() {
    state_.items.clear();
    state_.descuentoGlobal = 0;
    state_.descuentoCombosCents = 0;
    state_.combosAplicados.clear();
    // An older combo answer is dropped instead of bringing its discount back.
    ++state_.combosSeq;
    hooks_.refresh();
}

QCoro::Task<void> PosComun::onTapProducto(int catalogIndex) {
    if (catalogIndex < 0 || catalogIndex >= int(state_.productos.size())) co_return;
    QPointer<PosComun> self(this);
    // A copy: the tap outlives nothing it points into.
    const productos_model::Producto producto = state_.productos[size_t(catalogIndex)];
    // Compared by product id, so a line with an edited price counts as the same product too.
    bool enCarrito = false;
    for (const auto& item : state_.items)
        if (item.producto.id == producto.id) enCarrito = true;
    if (!enCarrito) {
        addToCart(producto);
        catalogo_->focusSearch();
        co_return;
    }
    auto task = ConfirmDialog::ask(screen_, QStringLiteral("Producto ya en carrito"),
                                   QStringLiteral("\"") + producto.nombre +
                                       QStringLiteral("\" ya está en el carrito. ¿Desea agregarlo de nuevo?"),
                                   QStringLiteral("Cancelar"), QStringLiteral("Agregar"));
    // Only an explicit yes adds the product. A no and a dialog closed without an answer both leave
    // the cart alone, yet the focus goes back to the search in each case.
    const std::optional<bool> answer = co_await std::move(task);
    if (!self) co_return;
    if (answer == true) addToCart(producto);
    // Back in the search with its text selected: a scanner's next code replaces it.
    focusSearchAfterDialog();
}

// Two gates: `pos_carrito::agregar` may refuse with an error text, and `instalar` may still refuse
// the resulting amounts. Either way the cart stays unchanged and a toast says why.
void PosComun::addToCart(const productos_model::Producto& producto) {
    auto c = pos_carrito::agregar(state_.items, producto, precioBase(producto));
    if (!c.error.isEmpty()) {
        toast(c.error, true);
        return;
    }
    instalar(std::move(c.items));
}

void PosComun::increment(int index) {
    if (index < 0 || index >= int(state_.items.size())) return;
    auto c = pos_carrito::incrementar(state_.items, index);
    if (!c.error.isEmpty()) {
        toast(c.error, true);
        return;
    }
    instalar(std::move(c.items));
}

// `decrementar` reports no error text, so a refusal can only come from `instalar`.
void PosComun::decrement(int index) {
    if (index < 0 || index >= int(state_.items.size())) return;
    instalar(pos_carrito::decrementar(state_.items, index));
}

void PosComun::remove(int index) {
    if (index < 0 || index >= int(state_.items.size())) return;
    instalar(pos_carrito::quitar(state_.items, index));
}

QCoro::Task<void> PosComun::editarCantidadItem(int index) {
    if (index < 0 || index >= int(state_.items.size())) co_return;
    QPointer<PosComun> self(this);
    const auto line = state_.items[size_t(index)];
    // Left empty for a product marked `sinLimite`, which gives the dialog no upper limit;
    // otherwise the limit is what `disponible` returns.
    std::optional<double> maximo;
    if (!line.producto.sinLimite) maximo = pos_logic::disponible(line.producto);
    auto task = EditarCantidadDialog::ask(screen_, line.producto.nombre, line.cantidad, maximo);
    const std::optional<qint64> cantidad = co_await std::move(task);
    // The dialog is modal, so the line is where it was.
    if (!self || !cantidad || index >= int(state_.items.size())) co_return;
    // Edited on a copy, so that `instalar` can refuse it while the real cart is still intact.
    auto items = state_.items;
    items[size_t(index)] = items[size_t(index)].copyWith(*cantidad);
    instalar(std::move(items));
}

QCoro::Task<void> PosComun::editarPrecioItem(int index) {
    if (!isAdmin() || index < 0 || index >= int(state_.items.size())) co_return;
    QPointer<PosComun> self(this);
    const auto line = state_.items[size_t(index)];
    EditarPrecioDialog::Datos datos;
    datos.nombre = line.producto.nombre;
    datos.precioLista = line.producto.precio;
    datos.precioCosto = line.producto.precioCompra;
    datos.precioActual = line.precio;
    datos.conPorcentaje = hooks_.precioConPorcentaje;
    auto task = EditarPrecioDialog::ask(screen_, datos);
    const std::optional<double> precio = co_await std::move(task);
    if (!self || !precio || index >= int(state_.items.size())) co_return;
    // Rounded before the comparison, since the typed price is in cents. With a base of 33.333 and
    // a typed 33.33 the difference is 0 and the line is not flagged; unrounded it would be 0.003,
    // above the 0.001 tolerance, and flag a price nobody changed. A typed 30.00 differs by 3.33
    // and is flagged.
    const double base = pos_totales::round2(precioBase(line.producto));
    auto items = state_.items;
    items[size_t(index)] = items[size_t(index)].copyWith(std::nullopt, *precio, std::abs(*precio - base) > 0.001);
    instalar(std::move(items));
}

void PosComun::aplicarPrecioCliente() {
    auto items = pos_carrito::repreciar(state_.items, [this](const productos_model::Producto& p) { return precioBase(p); });
    // Without a result nothing is installed, so there is neither a redraw nor a combo re-check.
    if (items) instalar(std::move(*items));
}

// ---- the money editors ----

QCoro::Task<void> PosComun::abrirModalDescuento(QString linea) {
    if (!puedeDarDescuento()) {
        toast(QStringLiteral("No tiene permisos para aplicar descuentos"), true);
        co_return;
    }
    QPointer<PosComun> self(this);
    auto task = DescuentoDialog::ask(screen_, linea, state_.descuentoGlobal);
    const std::optional<double> nuevo = co_await std::move(task);
    // Tests whether there is an answer, not its amount: a discount of 0 passes and clears the
    // current one.
    if (!self || !nuevo) co_return;
    state_.descuentoGlobal = *nuevo;
    hooks_.refresh();
}

QCoro::Task<void> PosComun::abrirModalPropina(bool editor) {
    QPointer<PosComun> self(this);
    auto task = MontoDialog::ask(screen_, editor ? MontoDialog::Tipo::PropinaEditor : MontoDialog::Tipo::PropinaPos,
                                 state_.propina);
    const std::optional<double> nueva = co_await std::move(task);
    if (!self || !nueva) co_return;
    // Kept for the rollback: if the tip is 5 and the new one pushes the totals out of bounds, 5 is
    // put back and the refresh shows it again.
    const double antes = state_.propina;
    state_.propina = *nueva;
    if (totales().excede) {
        state_.propina = antes;
        toast(QStringLiteral("Monto demasiado grande"), true);
    }
    hooks_.refresh();
}

// ---- the customer ----

QCoro::Task<void> PosComun::buscarCliente() {
    QPointer<PosComun> self(this);
    auto task = pos_clientes::buscar(screen_, state_.clientes);
    const std::optional<clientes_model::Cliente> elegido = co_await std::move(task);
    if (!self || !elegido) co_return;
    // The state is not changed here; what choosing a customer entails is left to the screen's
    // hook.
    hooks_.seleccionarCliente(*elegido);
}

QCoro::Task<void> PosComun::crearClienteRapido() {
    QPointer<PosComun> self(this);
    auto task = pos_clientes::crearRapido(screen_, s_.clientes, s_.auth);
    const std::optional<clientes_model::Cliente> nuevo = co_await std::move(task);
    if (!self || !nuevo) co_return;
    // Put at the front of the loaded list before the hook runs, so the next `buscarCliente` offers
    // the new customer without another load.
    state_.clientes.insert(state_.clientes.begin(), *nuevo);
    hooks_.seleccionarCliente(*nuevo);
}

// ---- the loads ----

QCoro::Task<void> PosComun::cargarProductos() {
    QPointer<PosComun> self(this);
    state_.falloProductos.reset();
    auto task = pos_cargas::productos(s_.productos);
    auto productos = co_await std::move(task);
    if (!self) co_return;
    // An empty optional means the load failed; an empty list is a success with no products. On
    // failure the products loaded earlier stay in the state.
    if (productos) {
        state_.productos = std::move(*productos);
        catalogo_->mostrar(state_, true, false);
        // Runs after the products are stored, because the hook may look up its initial lines among
        // them.
        if (hooks_.productosCargados) hooks_.productosCargados();
    } else {
        // An empty grid would read as a shop without products.
        state_.falloProductos = QStringLiteral("No se pudo cargar el catálogo de productos.");
        catalogo_->mostrar(state_, true, false);
    }
    hooks_.refresh();  // the screen's buttons follow the failure and its retry
    emit cargaTerminada(QStringLiteral("productos"));
}

QCoro::Task<void> PosComun::cargarCategorias() {
    QPointer<PosComun> self(this);
    state_.falloCategorias.reset();
    auto task = pos_cargas::categorias(s_.productos);
    auto categorias = co_await std::move(task);
    if (!self) co_return;
    if (categorias) state_.categorias = std::move(*categorias);
    else state_.falloCategorias = QStringLiteral("No se pudieron cargar las categorías.");
    hooks_.refresh();
    emit cargaTerminada(QStringLiteral("categorias"));
}

QCoro::Task<bool> PosComun::cargarMesas() {
    QPointer<PosComun> self(this);
    state_.falloMesas.reset();
    auto task = pos_cargas::mesas(s_.ventas);
    auto mesas = co_await std::move(task);
    if (!self) co_return false;
    if (mesas) state_.mesas = std::move(*mesas);
    else state_.falloMesas = QStringLiteral("No se pudieron cargar las mesas.");
    hooks_.refresh();
    // Still true after the move above: moving the list out of an optional leaves the optional
    // engaged.
    co_return mesas.has_value();
}

QCoro::Task<void> PosComun::cargarVendedores() {
    QPointer<PosComun> self(this);
    state_.falloVendedores.reset();
    auto task = pos_cargas::vendedores(s_.ventas);
    auto lista = co_await std::move(task);
    if (!self) co_return;
    // Goes false only when `aplicarVendedores` reports a problem with a list that did arrive. A
    // failed load leaves it true, so that failure appears in the panel without a toast on top.
    bool ok = true;
    if (lista) {
        const auto& user = s_.auth.user();
        // Asked after the wait, so it reflects the sale as it is when the sellers arrive; without
        // the hook the answer is no.
        const bool conservar = hooks_.conservarVendedor && hooks_.conservarVendedor();
        ok = pos_cargas::aplicarVendedores(state_, std::move(*lista), user ? user->id : std::nullopt, conservar);
    } else {
        state_.falloVendedores = QStringLiteral("No se pudieron cargar los vendedores.");
    }
    hooks_.refresh();
    if (!ok) toast(QStringLiteral("Error al obtener vendedores"), true);
    emit cargaTerminada(QStringLiteral("vendedores"));
}

QCoro::Task<void> PosComun::cargarEmpresa() {
    QPointer<PosComun> self(this);
    auto task = pos_cargas::empresa(s_.ventas.client());
    const auto flags = co_await std::move(task);
    if (!self) co_return;
    // A failed load has no message of its own: the flags in the state stay as they were, and the
    // signal below is still sent.
    if (flags) {
        // Passed as a function so that `aplicarEmpresa` can have the totals judged again with
        // whatever it has just written to the state.
        pos_cargas::aplicarEmpresa(state_, *flags, [this] { return totales().excede; });
        hooks_.refresh();
    }
    emit cargaTerminada(QStringLiteral("empresa"));
}

#include "moc_pos_comun.cpp"
