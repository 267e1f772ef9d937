#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/ending_dialog.h"

class ProductosService;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A dialog that sends one stock move of one product (a transfer, a production): a
// fixed-width body that starts with "Producto: <nombre>", then "Cancelar" and the
// action button. While the request runs both buttons, Esc and the close button are
// refused, so the server's answer always reaches the user and nothing is sent twice.
class StockMoveDialog : public EndingDialog {
    Q_OBJECT
public:
    bool isBusy() const { return busy_; }
    QLabel* productoLabel() const { return producto_; }
    QPushButton* cancelarButton() const { return cancelar_; }

public slots:
    void reject() override;

protected:
    StockMoveDialog(ProductosService& service, std::function<void()> onSuccess, QWidget* parent);

    // Sets the title and builds the body; returns the body's column for the move's fields.
    QVBoxLayout* buildBody(const QString& title, int width, const QString& nombre);
    // The button row under the body; `action` runs `onAction` when clicked.
    void addButtons(QPushButton* action, std::function<void()> onAction);

    // Where the outcome is told: the opener's window, which outlives the dialog.
    QWidget* toastContext();

    // Sends the move. On failure the server's text (else `fallback`) is shown and the
    // dialog stays open; on success it closes, `done` tells the outcome on the
    // context, then the opener's callback runs.
    QCoro::Task<void> submit(std::function<QCoro::Task<void>()> send, QString fallback,
                             std::function<void(QWidget* context)> done);

    ProductosService& service_;

private:
    void setBusy(bool busy);

    std::function<void()> onSuccess_;
    bool busy_ = false;
    QVBoxLayout* column_ = nullptr;
    QLabel* producto_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* action_ = nullptr;
};
