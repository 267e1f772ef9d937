#pragma once

// The point of sale ("/ventas/pos"): the catalogue beside the cart (or the cart in a
// sheet on narrow windows), the cart operations, the money editors and the pending sale.

#include <optional>

#include <QVariantList>

#include <qcoro/qcorotask.h>

#include "screens/ventas/pos/pos_base.h"
#include "screens/ventas/pos/pos_state.h"

// What a refresh must redo beyond the panels: filter the grid again, or repaint its prices.
struct PosCambio {
    bool filtro = false;
    bool precios = false;
};

class PosScreen : public PosBase {
    Q_OBJECT
public:
    PosScreen(ProductosService& productos, ClientesService& clientes, VentasService& ventas, CombosService& combos,
              AuthService& auth, std::optional<qint64> clienteIdInicial, std::optional<QVariantList> itemsIniciales,
              QWidget* parent = nullptr);
    ~PosScreen() override;

    const PosState& state() const { return state_; }
    pos_totales::Totales totales() const { return state_.totales(); }

    // Loads (started together on opening) beside the shared ones.
    QCoro::Task<void> obtenerMesas();
    QCoro::Task<void> obtenerClientes();

    void clearCart();

    // The money editors.
    QCoro::Task<void> abrirModalDescuento();
    QCoro::Task<void> abrirModalPropina();

    QCoro::Task<void> crearVenta();

    // Sale parameters.
    void setCategory(std::optional<qint64> categoria);
    void setBusqueda(const QString& text);
    void setVendedor(std::optional<qint64> id);
    void setMesa(std::optional<qint64> id);
    void setCliente(std::optional<qint64> id);

    // The customer's choice (with the price rule).
    void seleccionarCliente(const clientes_model::Cliente& cliente);
    const clientes_model::Cliente* clienteSeleccionadoObj() const { return state_.clienteSeleccionado(); }

    bool puedeDarDescuento() const;
    bool isAdmin() const;
    bool dosPaneles() const;
    int gridColumns() const;
    QString pictureUrl(const productos_model::Producto& producto) const;

    QPushButton* carritoButton() const;
    QLabel* resumenArticulos() const;
    QLabel* resumenCobro() const;

signals:
    void ventaTerminada();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildUi();
    void refresh(PosCambio cambio = PosCambio());
    void aplicarItemsIniciales();

    std::optional<qint64> clienteIdInicial_;
    std::optional<QVariantList> itemsIniciales_;
    PosState state_;
    bool itemsAplicados_ = false;
    bool firstShow_ = true;
};
