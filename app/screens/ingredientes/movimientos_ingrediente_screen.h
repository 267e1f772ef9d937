#pragma once

// "/ingredientes/:id/movimientos": the stock history of one ingredient, with its manual
// stock adjustment. Transfers show their origin and destination as the backend sends them.

#include "screens/stock/movimientos_screen_base.h"

class IngredientesService;
class SessionView;

class MovimientosIngredienteScreen : public MovimientosScreenBase {
    Q_OBJECT
public:
    // "Registrar ajuste" needs "ingredientes.editar", the right the list asks for the
    // ingredient's other stock change (production).
    MovimientosIngredienteScreen(IngredientesService& service, qint64 ingredienteId, const SessionView& session,
                                 QWidget* parent = nullptr);

    qint64 ingredienteId() const { return entityId(); }

protected:
    QStringList headerFacts() const override;
    Json prepareRows(const Json& movimientos, const Json& stocks) const override;
    QCoro::Task<void> openAjuste(QString nombre, OnSaved onSaved) override;
    bool puedeAjustar() const override;

private:
    IngredientesService& service_;
    const SessionView& session_;
};
