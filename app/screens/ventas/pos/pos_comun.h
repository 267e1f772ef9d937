#pragma once

// What the point of sale and the sale editor do alike: a tap on a product (with the
// "Producto ya en carrito" question and the focus back in the search), the cart steps, the
// quantity, price, discount and tip editors, the customer's price rule, the customer
// search and the quick customer, and the start-up loads of the catalogue, the categories,
// the sellers and the company flags (a failed load shown in place, with "Reintentar").
// Each screen keeps only its differences, handed in as hooks.

#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "documents/pos_totales.h"
#include "models/cart_item.h"
#include "models/clientes_model.h"
#include "models/productos_model.h"

class AuthService;
class CartPanel;
class CatalogoPanel;
class ClientesService;
class HttpClient;
class ProductosService;
class VentasService;
struct CartPanelVista;
struct PosState;

class PosComun : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Redraws the whole screen from its state.
        std::function<void()> refresh;
        // The totals' inputs for the given lines (the state's own when null); the editor's
        // include shipping and payments.
        std::function<pos_totales::Entrada(const std::vector<cart_item::CartItem>*)> entrada;
        // After every change of the cart's lines (the combo re-check).
        std::function<void()> carritoCambiado;
        // The customer tapped in the search or created on the spot.
        std::function<void(const clientes_model::Cliente&)> seleccionarCliente;
        // After the catalogue was stored (the point of sale's initial lines); may be empty.
        std::function<void()> productosCargados;
        // The seller already chosen stays when the sellers arrive (the stored sale's).
        std::function<bool()> conservarVendedor;
        // The editor's price dialog also offers a percentage off the list price.
        bool precioConPorcentaje = false;
    };
    struct Servicios {
        ProductosService& productos;
        ClientesService& clientes;
        VentasService& ventas;
        AuthService& auth;
    };

    // Wires the catalogue panel's and the cart panel's shared controls to this.
    PosComun(QWidget* screen, PosState& state, CatalogoPanel* catalogo, CartPanel* cart, Servicios servicios,
             Hooks hooks);

    pos_totales::Totales totales() const;
    // The cart panel's view of the state, as both screens show it; each adds its buttons.
    CartPanelVista vistaCarrito(const pos_totales::Totales& t) const;
    QString pictureUrl(const productos_model::Producto& producto) const;

    bool isAdmin() const;
    bool puedeDarDescuento() const;
    bool puedeCrearClientes() const;
    double precioBase(const productos_model::Producto& producto) const;
    void toast(const QString& text, bool error = false, bool success = false) const;

    // The sale parameters.
    void setBusqueda(const QString& text);
    void setCategoria(std::optional<qint64> categoria);
    void setVendedor(std::optional<qint64> id);
    void setMesa(std::optional<qint64> id);
    // An invoice adds the tax on top: refused when the total would leave the bounds.
    void setTipoDocumento(const QString& tipo);

    // The cart.
    // Makes `items` the cart unless an amount would leave the bounds.
    bool instalar(std::vector<cart_item::CartItem> items);
    // Empties the cart and drops the discounts and the detected combos; the tip, customer,
    // seller, table and document type stay.
    void clearCart();
    QCoro::Task<void> onTapProducto(int catalogIndex);
    void addToCart(const productos_model::Producto& producto);
    void increment(int index);
    void decrement(int index);
    void remove(int index);
    QCoro::Task<void> editarCantidadItem(int index);
    QCoro::Task<void> editarPrecioItem(int index);
    void aplicarPrecioCliente();

    // The money editors. `linea` is the subtotal line the discount dialog shows.
    QCoro::Task<void> abrirModalDescuento(QString linea);
    QCoro::Task<void> abrirModalPropina(bool editor);

    // The customer.
    QCoro::Task<void> buscarCliente();
    QCoro::Task<void> crearClienteRapido();

    // The loads; a failed one is shown in the catalogue panel, whose "Reintentar" runs it
    // again.
    QCoro::Task<void> cargarProductos();
    QCoro::Task<void> cargarCategorias();
    QCoro::Task<void> cargarVendedores();
    // True when the tables were read (none may be a fine answer).
    QCoro::Task<bool> cargarMesas();
    QCoro::Task<void> cargarEmpresa();

    void focusSearchAfterDialog();

signals:
    // A load ended, applied or failed: "productos", "categorias", "vendedores", "empresa".
    void cargaTerminada(const QString& which);

private:
    QPointer<QWidget> screen_;
    PosState& state_;
    CatalogoPanel* catalogo_;
    CartPanel* cart_;
    Servicios s_;
    Hooks hooks_;
};
