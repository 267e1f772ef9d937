#pragma once

// The point of sale and the sale editor are one kind of screen: the catalogue and the cart
// panels over one image cache, the combos control and the operations both do alike
// (`PosComun`): the cart steps, the quantity and price editors, the customer's price rule,
// the customer search and the start-up loads. Each screen adds its own state, totals,
// buttons and saving.

#include <functional>
#include <vector>

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "screens/ventas/pos/pos_comun.h"
#include "widgets/widgets_fwd.h"

class CombosService;
class PosCombos;
class PosPanes;

class PosBase : public QWidget {
    Q_OBJECT
public:
    ~PosBase() override;

    // The cart.
    QCoro::Task<void> onTapProducto(int catalogIndex);
    void addToCart(const productos_model::Producto& producto);
    void increment(int index);
    void decrement(int index);
    void remove(int index);
    QCoro::Task<void> editarCantidadItem(int index);
    QCoro::Task<void> editarPrecioItem(int index);
    void aplicarPrecioCliente();
    double precioBaseProducto(const productos_model::Producto& producto) const;
    void setTipoDocumento(const QString& tipo);

    // The customer search and the quick customer.
    QCoro::Task<void> buscarCliente();
    bool puedeCrearClientes() const;
    QCoro::Task<void> crearClienteRapido();

    // The loads both screens start on opening.
    QCoro::Task<void> obtenerProductos();
    QCoro::Task<void> obtenerCategorias();
    QCoro::Task<void> obtenerVendedores();
    QCoro::Task<void> cargarActividadEconomica();

    // Combos: the re-check after every cart change and the selector.
    PosCombos* combosControl() const { return combosCtl_; }
    // The combos client, for the combo selector and the re-check of the cart.
    CombosService& combos() const { return combos_; }
    CatalogoPanel* catalogo() const { return catalogo_; }
    CartPanel* cart() const { return cart_; }
    PosPanes* panes() const { return panes_; }
    RemoteImageCache* imageCache() const { return images_; }

signals:
    // After every change of the cart but clearing it: the combos are checked again here.
    void carritoCambiado();
    void loadApplied(const QString& which);

protected:
    PosBase(ProductosService& productos, ClientesService& clientes, VentasService& ventas, CombosService& combos,
            AuthService& auth, QWidget* parent);

    // The catalogue and the cart, laid out side by side (or the cart in a sheet) in `col`;
    // `partes` adds the screen's own parts to the panels before they are laid out.
    void crearPaneles(QVBoxLayout* col, const std::function<void()>& partes = {});
    // Once the panels stand: the combos control and the shared operations over `state`.
    // `hooks` carries the screen's own redraw, totals and customer choice; the combo
    // re-check after each change of the cart is wired here.
    void iniciar(PosState& state, PosComun::Hooks hooks);
    // Makes `items` the cart unless an amount would leave the bounds.
    bool instalar(std::vector<cart_item::CartItem> items);
    void toast(const QString& text, bool error = false, bool success = false);

    ProductosService& productos_;
    ClientesService& clientes_;
    VentasService& ventas_;
    CombosService& combos_;
    AuthService& auth_;

    RemoteImageCache* images_ = nullptr;
    CatalogoPanel* catalogo_ = nullptr;
    CartPanel* cart_ = nullptr;
    PosPanes* panes_ = nullptr;
    PosCombos* combosCtl_ = nullptr;
    PosComun* comun_ = nullptr;
};
