#pragma once

// "Transferir stock": moves a quantity of a product from its own branch to another one,
// optionally on a given date.

#include <functional>
#include <optional>

#include <QCalendarWidget>
#include <QDate>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "screens/productos/stock/stock_dialog_support.h"
#include "core/json.h"
#include "screens/productos/stock/stock_move_dialog.h"

class ProductosService;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TransferStockDialog : public StockMoveDialog {
    Q_OBJECT
public:
    TransferStockDialog(Json producto, ProductosService& service, Json sucursales, std::function<void()> onSuccess,
                        QWidget* parent = nullptr);
    ~TransferStockDialog() override;

    // Refuses a product that needs no transfer (a service, unlimited stock) with a toast;
    // otherwise opens the dialog over `context` and completes when it closes.
    static QCoro::Task<void> show(QWidget* context, Json producto, ProductosService& service, Json sucursales,
                                  std::function<void()> onSuccess = {});

    QCoro::Task<void> confirmar();

    // The date picker (non-blocking); a picked date becomes the transfer's date.
    QDialog* abrirSelectorFecha();
    QDialog* selectorFecha() const { return picker_; }
    QCalendarWidget* calendario() const { return calendar_; }
    void setFecha(std::optional<QDate> fecha);
    std::optional<QDate> fecha() const { return fecha_; }
    std::optional<int> destino() const { return destino_; }

    QLabel* disponibleLabel() const { return disponible_; }
    QLineEdit* cantidadEdit() const { return cantidad_; }
    QComboBox* destinoCombo() const { return destinoCombo_; }
    QPushButton* fechaButton() const { return fechaButton_; }
    QToolButton* quitarFechaButton() const { return quitarFecha_; }
    QPushButton* transferirButton() const { return transferir_; }

private:

    int productoId_ = 0;
    int origen_ = 0;
    double stock_ = 0;
    std::optional<int> destino_;
    std::optional<QDate> fecha_;

    QLabel* disponible_ = nullptr;
    QLineEdit* cantidad_ = nullptr;
    QComboBox* destinoCombo_ = nullptr;
    QPushButton* fechaButton_ = nullptr;
    QToolButton* quitarFecha_ = nullptr;
    QPushButton* transferir_ = nullptr;
    QPointer<QDialog> picker_;
    QPointer<QCalendarWidget> calendar_;
};
