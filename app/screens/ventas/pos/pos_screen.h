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

    // Loads (started together on opening) beside the shared ones.
    QCoro::Task<void> obtenerMesas();
    QCoro::Task<void> obtenerClientes();

    // The money editors.
    QCoro::Task<void> abrirModalDescuento();
    QCoro::Task<void> abrirModalPropina();

    QCoro::Task<void> crearVenta();

    // The customer, with the price rule.
    void setCliente(std::optional<qint64> id);
    void seleccionarCliente(const clientes_model::Cliente& cliente);
    const clientes_model::Cliente* clienteSeleccionadoObj() const { return state_.clienteSeleccionado(); }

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
