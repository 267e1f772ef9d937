#pragma once

// The point of sale ("/ventas/pos"): the catalogue beside the cart (or the cart in a
// sheet on narrow windows), the cart operations, the money editors and the pending sale.

#include <optional>

#include <QVariantList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "screens/ventas/pos/pos_state.h"
#include "widgets/widgets_fwd.h"

class AuthService;
class CartPanel;
class CatalogoPanel;
class ClientesService;
class CombosService;
class PosCombos;
class PosComun;
class PosPanes;
class ProductosService;
class VentasService;

// What a refresh must redo beyond the panels: filter the grid again, or repaint its prices.
struct PosCambio {
    bool filtro = false;
    bool precios = false;
};

class PosScreen : public QWidget {
    Q_OBJECT
public:
    PosScreen(ProductosService& productos, ClientesService& clientes, VentasService& ventas, CombosService& combos,
              AuthService& auth, std::optional<qint64> clienteIdInicial, std::optional<QVariantList> itemsIniciales,
              QWidget* parent = nullptr);
    ~PosScreen() override;

    const PosState& state() const { return state_; }
    pos_totales::Totales totales() const { return state_.totales(); }

    // Loads (started together on opening).
    QCoro::Task<void> obtenerProductos();
    QCoro::Task<void> obtenerCategorias();
    QCoro::Task<void> obtenerMesas();
    QCoro::Task<void> obtenerClientes();
    QCoro::Task<void> obtenerVendedores();
    QCoro::Task<void> cargarActividadEconomica();

    // The cart.
    QCoro::Task<void> onTapProducto(int catalogIndex);
    void addToCart(const productos_model::Producto& producto);
    void increment(int index);
    void decrement(int index);
    void remove(int index);
    QCoro::Task<void> editarCantidadItem(int index);
    void clearCart();

    // The money editors and the customer's prices.
    QCoro::Task<void> abrirModalDescuento();
    QCoro::Task<void> abrirModalPropina();
    QCoro::Task<void> editarPrecioItem(int index);
    void aplicarPrecioCliente();
    double precioBaseProducto(const productos_model::Producto& producto) const;

    QCoro::Task<void> crearVenta();

    // Sale parameters.
    void setCategory(std::optional<qint64> categoria);
    void setBusqueda(const QString& text);
    void setVendedor(std::optional<qint64> id);
    void setTipoDocumento(const QString& tipo);
    void setMesa(std::optional<qint64> id);
    void setCliente(std::optional<qint64> id);

    // The customer: search, choice (with the price rule) and the quick customer.
    QCoro::Task<void> buscarCliente();
    void seleccionarCliente(const clientes_model::Cliente& cliente);
    const clientes_model::Cliente* clienteSeleccionadoObj() const { return state_.clienteSeleccionado(); }
    bool puedeCrearClientes() const;
    QCoro::Task<void> crearClienteRapido();

    // Combos: the re-check after every cart change and the selector.
    PosCombos* combosControl() const { return combosCtl_; }

    bool puedeDarDescuento() const;
    bool isAdmin() const;
    bool dosPaneles() const;
    int gridColumns() const;
    QString pictureUrl(const productos_model::Producto& producto) const;

    CatalogoPanel* catalogo() const { return catalogo_; }
    CartPanel* cart() const { return cart_; }
    PosPanes* panes() const { return panes_; }
    QPushButton* carritoButton() const;
    QLabel* resumenArticulos() const;
    QLabel* resumenCobro() const;
    RemoteImageCache* imageCache() const { return images_; }
    // The combos client, for the combo selector and the re-check of the cart.
    CombosService& combos() const { return combos_; }

signals:
    // After every change of the cart but clearing it: the combos are checked again here.
    void carritoCambiado();
    void loadApplied(const QString& which);
    void ventaTerminada();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildUi();
    void refresh(PosCambio cambio = PosCambio());
    // Makes `items` the cart unless an amount would leave the bounds; then the combo hook.
    bool instalar(std::vector<cart_item::CartItem> items);
    void revisarCombos();
    void aplicarItemsIniciales();
    void toast(const QString& text, bool error = false, bool success = false);

    ProductosService& productos_;
    ClientesService& clientes_;
    VentasService& ventas_;
    CombosService& combos_;
    AuthService& auth_;
    std::optional<qint64> clienteIdInicial_;
    std::optional<QVariantList> itemsIniciales_;
    PosState state_;
    bool itemsAplicados_ = false;
    bool firstShow_ = true;

    RemoteImageCache* images_ = nullptr;
    CatalogoPanel* catalogo_ = nullptr;
    CartPanel* cart_ = nullptr;
    PosPanes* panes_ = nullptr;
    PosCombos* combosCtl_ = nullptr;
    PosComun* comun_ = nullptr;
};
