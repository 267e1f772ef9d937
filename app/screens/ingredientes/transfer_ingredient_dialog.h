#pragma once

// "Transferir ingrediente": moves a quantity of one ingredient from the branch of a stock
// row to another branch, optionally on a given date, and warns when fewer than 5 units
// stay at the origin.

#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "screens/stock/transfer_dialog.h"

class IngredientesService;
class ProductosService;

class TransferIngredientDialog : public TransferDialog {
    Q_OBJECT
public:
    // With `lookups`, the dialog reads the branches itself when `sucursales` holds none.
    TransferIngredientDialog(Json row, IngredientesService& service, const Json& sucursales,
                             std::function<void()> onSuccess, QWidget* parent = nullptr,
                             ProductosService* lookups = nullptr);

    // Opens the dialog over `context` and completes when it closes.
    static QCoro::Task<void> show(QWidget* context, Json row, IngredientesService& service, Json sucursales,
                                  std::function<void()> onSuccess = {}, ProductosService* lookups = nullptr);

    QLabel* ingredienteLabel() const { return firstLineLabel(); }
};
