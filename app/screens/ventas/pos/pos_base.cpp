#include "screens/ventas/pos/pos_base.h"

#include <QVBoxLayout>

#include "core/toast_service.h"
#include "screens/ventas/pos/cart_panel.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "screens/ventas/pos/pos_combos.h"
#include "screens/ventas/pos/pos_panes.h"
#include "services/productos_service.h"
#include "widgets/remote_image_cache.h"

PosBase::PosBase(ProductosService& productos, ClientesService& clientes, VentasService& ventas,
                 CombosService& combos, AuthService& auth, QWidget* parent)
    : QWidget(parent), productos_(productos), clientes_(clientes), ventas_(ventas), combos_(combos), auth_(auth) {
    images_ = new RemoteImageCache(productos_.client(), this);
}

PosBase::~PosBase() = default;

void PosBase::crearPaneles(QVBoxLayout* col, const std::function<void()>& partes) {
    catalogo_ = new CatalogoPanel(images_, this);
    cart_ = new CartPanel(images_, this);
    if (partes) partes();
    panes_ = new PosPanes(catalogo_, cart_, this);
    col->addWidget(panes_, 1);
    setFocusProxy(catalogo_->searchField());
}

void PosBase::iniciar(PosState& state, PosComun::Hooks hooks) {
    PosCombos::Hooks combosHooks;
    combosHooks.refresh = hooks.refresh;
    combosHooks.instalar = [this](std::vector<cart_item::CartItem> items) { return instalar(std::move(items)); };
    combosHooks.precioBase = [this](const productos_model::Producto& p) { return precioBaseProducto(p); };
    combosCtl_ = new PosCombos(this, state, ventas_, combos_, std::move(combosHooks));
    connect(this, &PosBase::carritoCambiado, combosCtl_, [this] { combosCtl_->refreshCombos(); });
    connect(catalogo_, &CatalogoPanel::agregarComboTocado, combosCtl_, [this] { combosCtl_->abrirSelectorCombos(); });
    hooks.carritoCambiado = [this] { emit carritoCambiado(); };
    comun_ = new PosComun(this, state, catalogo_, cart_, {productos_, clientes_, ventas_, auth_}, std::move(hooks));
    connect(comun_, &PosComun::cargaTerminada, this, &PosBase::loadApplied);
}

void PosBase::toast(const QString& text, bool error, bool success) { ToastService::show(this, text, error, success); }

bool PosBase::instalar(std::vector<cart_item::CartItem> items) { return comun_->instalar(std::move(items)); }

QCoro::Task<void> PosBase::onTapProducto(int catalogIndex) { return comun_->onTapProducto(catalogIndex); }
void PosBase::addToCart(const productos_model::Producto& producto) { comun_->addToCart(producto); }
void PosBase::increment(int index) { comun_->increment(index); }
void PosBase::decrement(int index) { comun_->decrement(index); }
void PosBase::remove(int index) { comun_->remove(index); }
QCoro::Task<void> PosBase::editarCantidadItem(int index) { return comun_->editarCantidadItem(index); }
QCoro::Task<void> PosBase::editarPrecioItem(int index) { return comun_->editarPrecioItem(index); }
void PosBase::aplicarPrecioCliente() { comun_->aplicarPrecioCliente(); }
double PosBase::precioBaseProducto(const productos_model::Producto& producto) const {
    return comun_->precioBase(producto);
}
void PosBase::setTipoDocumento(const QString& tipo) { comun_->setTipoDocumento(tipo); }

QCoro::Task<void> PosBase::buscarCliente() { return comun_->buscarCliente(); }
bool PosBase::puedeCrearClientes() const { return comun_->puedeCrearClientes(); }
QCoro::Task<void> PosBase::crearClienteRapido() { return comun_->crearClienteRapido(); }

QCoro::Task<void> PosBase::obtenerProductos() { return comun_->cargarProductos(); }
QCoro::Task<void> PosBase::obtenerCategorias() { return comun_->cargarCategorias(); }
QCoro::Task<void> PosBase::obtenerVendedores() { return comun_->cargarVendedores(); }
QCoro::Task<void> PosBase::cargarActividadEconomica() { return comun_->cargarEmpresa(); }

#include "moc_pos_base.cpp"
