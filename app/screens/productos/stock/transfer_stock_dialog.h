#pragma once

// "Transferir stock": moves a quantity of a product from its own branch to another one,
// optionally on a given date.

#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "screens/stock/transfer_dialog.h"

class ProductosService;

class TransferStockDialog : public TransferDialog {
    Q_OBJECT
public:
    TransferStockDialog(Json producto, ProductosService& service, Json sucursales, std::function<void()> onSuccess,
                        QWidget* parent = nullptr);

    // Refuses a product that needs no transfer (a service, unlimited stock) with a toast;
    // otherwise opens the dialog over `context` and completes when it closes.
    static QCoro::Task<void> show(QWidget* context, Json producto, ProductosService& service, Json sucursales,
                                  std::function<void()> onSuccess = {});

    QLabel* productoLabel() const { return firstLineLabel(); }
};
