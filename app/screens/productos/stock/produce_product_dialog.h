#pragma once

// "Producir producto": records the production of a quantity of a product at its branch.
// The backend takes the recipe's ingredients out of stock and adds the product's.

#include <functional>

#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/stock/stock_move_dialog.h"

class ProductosService;

class ProduceProductDialog : public StockMoveDialog {
    Q_OBJECT
public:
    ProduceProductDialog(std::function<void()> onSuccess, Json producto, ProductosService& service,
                         QWidget* parent = nullptr);
    ~ProduceProductDialog() override;

    // Refuses a product without a valid id or branch with a toast; otherwise opens the
    // dialog over `context` and completes when it closes.
    static QCoro::Task<void> show(QWidget* context, std::function<void()> onSuccess, Json producto,
                                  ProductosService& service);

    // The typed quantity: commas read as the decimal point, 0 when unreadable.
    static double parseNum(const QString& text);

    QCoro::Task<void> confirmar();

    QLabel* productoLabel() const { return firstLineLabel(); }
    QLabel* stockLabel() const { return stock_; }
    QLabel* estimadoLabel() const { return estimado_; }
    QLineEdit* cantidadEdit() const { return cantidad_; }
    QPushButton* producirButton() const { return producir_; }

private:
    void refreshEstimado();

    ProductosService& service_;
    qint64 productoId_ = 0;
    qint64 sucursalId_ = 0;
    double stockActual_ = 0;

    QLabel* stock_ = nullptr;
    QLabel* estimado_ = nullptr;
    QLineEdit* cantidad_ = nullptr;
    QPushButton* producir_ = nullptr;
};
