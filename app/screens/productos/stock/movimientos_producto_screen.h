#pragma once

// "/productos/:id/movimientos": the stock history of one product, with its manual
// adjustment (which may also update its prices).

#include "screens/stock/movimientos_screen_base.h"

class ProductosService;
class SessionView;

class MovimientosProductoScreen : public MovimientosScreenBase {
    Q_OBJECT
public:
    // "Registrar ajuste" needs "productos.editar", as an ingredient's needs "ingredientes.editar".
    MovimientosProductoScreen(ProductosService& service, qint64 productoId, const SessionView& session,
                              QWidget* parent = nullptr);

    qint64 productoId() const { return entityId(); }

protected:
    bool puedeAjustar() const override;
    QStringList headerFacts() const override;
    Json prepareRows(const Json& movimientos, const Json& stocks) const override;
    QCoro::Task<void> openAjuste(QString nombre, OnSaved onSaved) override;

private:
    ProductosService& service_;
    const SessionView& session_;
};
