#pragma once

// The point of sale and the sale editor are one kind of screen: the catalogue and the cart
// panels over one image cache, the combos control and what both do alike: a tap on a
// product (with the "Producto ya en carrito" question and the focus back in the search),
// the cart steps, the quantity, price, discount and tip editors, the customer's price
// rule, the customer search and the quick customer, and the start-up loads of the
// catalogue, the categories, the sellers, the tables and the company flags (a failed load
// shown in place, with "Reintentar"). Each screen adds its own state, totals, buttons and
// saving, and hands its differences in as hooks.

#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "documents/pos_totales.h"
#include "models/cart_item.h"
#include "models/clientes_model.h"
#include "models/productos_model.h"
#include "widgets/widgets_fwd.h"
#include "widgets/write_guard.h"

class AuthService;
class CartPanel;
class CatalogoPanel;
class ClientesService;
class CombosService;
class PosCombos;
class PosPanes;
class ProductosService;
class VentasService;
struct CartPanelVista;
struct PosState;

class PosBase : public QWidget {
    Q_OBJECT
public:
    ~PosBase() override;

    // The totals of the state as the screen shows them.
    pos_totales::Totales totales() const;
    QString pictureUrl(const productos_model::Producto& producto) const;
    bool isAdmin() const;
    bool puedeDarDescuento() const;

    // The sale parameters.
    void setBusqueda(const QString& text);
    void setCategoria(std::optional<qint64> categoria);
    void setVendedor(std::optional<qint64> id);
    void setMesa(std::optional<qint64> id);
    // An invoice adds the tax on top: refused when the total would leave the bounds.
    void setTipoDocumento(const QString& tipo);

    // The cart.
    // Empties the cart and drops the discounts and the detected combos; the tip, customer,
    // seller, table and document type stay.
    virtual void clearCart();
    QCoro::Task<void> onTapProducto(int catalogIndex);
    void addToCart(const productos_model::Producto& producto);
    void increment(int index);
    void decrement(int index);
    void remove(int index);
    QCoro::Task<void> editarCantidadItem(int index);
    QCoro::Task<void> editarPrecioItem(int index);
    void aplicarPrecioCliente();
    double precioBaseProducto(const productos_model::Producto& producto) const;

    // The customer search and the quick customer.
    QCoro::Task<void> buscarCliente();
    bool puedeCrearClientes() const;
    QCoro::Task<void> crearClienteRapido();

    // The loads both screens start on opening; a failed one is shown in the catalogue
    // panel, whose "Reintentar" runs it again.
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
    // A load ended, applied or failed: "productos", "categorias", "vendedores", "empresa",
    // and the screen's own.
    void loadApplied(const QString& which);

protected:
    struct Hooks {
        // Redraws the whole screen from its state.
        std::function<void()> refresh;
        // The totals' inputs for the given lines (the state's own when null); the editor's
        // include shipping and payments.
        std::function<pos_totales::Entrada(const std::vector<cart_item::CartItem>*)> entrada;
        // The customer tapped in the search or created on the spot.
        std::function<void(const clientes_model::Cliente&)> seleccionarCliente;
        // After the catalogue was stored (the point of sale's initial lines); may be empty.
        std::function<void()> productosCargados;
        // The seller already chosen stays when the sellers arrive (the stored sale's).
        std::function<bool()> conservarVendedor;
        // A save or an invoice is under way: what it sends (cart, payments, customer and
        // the sale's parameters) stays as it was until its reply.
        std::function<bool()> enviando;
        // The editor's price dialog also offers a percentage off the list price.
        bool precioConPorcentaje = false;
    };

    PosBase(ProductosService& productos, ClientesService& clientes, VentasService& ventas, CombosService& combos,
            AuthService& auth, QWidget* parent);

    // The catalogue and the cart, laid out side by side (or the cart in a sheet) in `col`;
    // `partes` adds the screen's own parts to the panels before they are laid out.
    void crearPaneles(QVBoxLayout* col, const std::function<void()>& partes = {});
    // Once the panels stand: the combos control and the panels' shared controls, wired to
    // the operations over `state`. `hooks` carries the screen's own redraw, totals and
    // customer choice.
    void iniciar(PosState& state, Hooks hooks);

    // The cart panel's view of the state, as both screens show it; each adds its buttons.
    CartPanelVista vistaCarrito(const pos_totales::Totales& t) const;
    // Makes `items` the cart unless an amount would leave the bounds or a save is under way.
    bool instalar(std::vector<cart_item::CartItem> items);
    // The `enviando` hook: the sale being sent must not change under it.
    bool enviando() const { return hooks_.enviando && hooks_.enviando(); }
    // The money editors. `linea` is the subtotal line the discount dialog shows.
    QCoro::Task<void> pedirDescuento(QString linea);
    QCoro::Task<void> pedirPropina(bool editor);
    // True when the tables were read (none may be a fine answer).
    QCoro::Task<bool> cargarMesas();
    void toast(const QString& text, bool error = false, bool success = false);

    // A sale or invoice sent without a reply may be stored: told so, and the next save or
    // invoice asks first.
    WriteGuard ventaGuard_{QStringLiteral("la lista de ventas")};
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

private:
    void focusSearchAfterDialog();

    // The screen's own state, handed in by iniciar().
    PosState* venta_ = nullptr;
    Hooks hooks_;
};
