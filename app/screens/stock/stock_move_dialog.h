#pragma once

// Public face of the stock screens: products, ingredients and supplies move stock through it.

#include <functional>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// A dialog that sends one stock move (a transfer, a production) of one record: a
// fixed-width body that starts with its first line ("Producto: <nombre>",
// "Ingrediente: <nombre>"), then "Cancelar" and the action button. While the request
// runs both buttons, Esc and the close button are refused, so the server's answer always
// reaches the user and nothing is sent twice. Each dialog holds the client it sends with.
class StockMoveDialog : public EndingDialog {
    Q_OBJECT
public:
    bool isBusy() const { return busy_; }
    QLabel* firstLineLabel() const { return firstLine_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    // Put before the server's text of a failed move ("Error registrando movimiento: ").
    void setErrorPrefix(const QString& prefix) { errorPrefix_ = prefix; }

public slots:
    void reject() override;

protected:
    StockMoveDialog(std::function<void()> onSuccess, QWidget* parent);

    // Sets the title and builds the body, whose first line reads `firstLine` + `nombre`
    // (none when both are empty);
    // returns the body's column for the move's fields.
    QVBoxLayout* buildBody(const QString& title, int width, const QString& firstLine, const QString& nombre);
    // The button row under the body; `action` runs `onAction` when clicked.
    void addButtons(QPushButton* action, std::function<void()> onAction);

    // Where the outcome is told: the opener's window, which outlives the dialog.
    QWidget* toastContext();

    // Sends the move. On failure the server's text (else `fallback`) is shown and the
    // dialog stays open; on success it closes, `done` tells the outcome on the
    // context, then the opener's callback runs.
    QCoro::Task<void> submit(std::function<QCoro::Task<void>()> send, QString fallback,
                             std::function<void(QWidget* context)> done);

private:
    void setBusy(bool busy);

    std::function<void()> onSuccess_;
    bool busy_ = false;
    QString errorPrefix_;
    QVBoxLayout* column_ = nullptr;
    QLabel* firstLine_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* action_ = nullptr;
};
