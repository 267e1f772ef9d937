#pragma once

// "/productos/:id/movimientos": the stock history of one product, with its manual
// adjustment (which may also update its prices).

#include "screens/stock/movimientos_screen_base.h"

class ProductosService;

class MovimientosProductoScreen : public MovimientosScreenBase {
    Q_OBJECT
public:
    MovimientosProductoScreen(ProductosService& service, int productoId, QWidget* parent = nullptr);

    int productoId() const { return entityId(); }

protected:
    QStringList headerFacts() const override;
    Json prepareRows(const Json& movimientos, const Json& stocks) const override;
    QCoro::Task<void> openAjuste(QString nombre, OnSaved onSaved) override;

private:
    ProductosService& service_;
};
