#pragma once

// "/ingredientes/:id/movimientos": the stock history of one ingredient, with its manual
// stock adjustment. Transfers show their origin and destination as the backend sends them.

#include "screens/productos/stock/movimientos_screen_base.h"

class IngredientesService;

class MovimientosIngredienteScreen : public MovimientosScreenBase {
    Q_OBJECT
public:
    MovimientosIngredienteScreen(IngredientesService& service, int ingredienteId, QWidget* parent = nullptr);

    int ingredienteId() const { return entityId(); }

protected:
    QCoro::Task<Json> fetchMovimientos() override;
    QStringList headerFacts() const override;
    Json prepareRows(const Json& movimientos, const Json& stocks) const override;
    QCoro::Task<void> openAjuste(QString nombre, OnSaved onSaved) override;

private:
    IngredientesService& service_;
};
