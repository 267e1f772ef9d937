#pragma once

// The invoice screen's two corrections of a sale: the adjustment of its payments (the
// rows, their checks and the request body) with its dialog, and the reversal dialog
// (reason and administrator password).

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

namespace factura_ajuste {

inline const QStringList kMetodos = {QStringLiteral("Efectivo"), QStringLiteral("Tarjeta"),
                                     QStringLiteral("Transferencia"), QStringLiteral("NubraPay")};

// One payment as the dialog edits it: the id as received, the method and the three
// fields' texts.
struct Fila {
    Json id;
    QString metodo;
    QString monto;
    QString entregado;
    QString referencia;
};

// The payments that are maps; the refusal text when there are none or one is paid by
// "Saldo" or "Puntos" (empty when they can be adjusted).
std::vector<Json> pagosDe(const Json& venta);
QString rechazo(const std::vector<Json>& pagos);
// The rows the dialog opens with: an unknown method as "Efectivo", amounts with two decimals.
std::vector<Fila> filas(const std::vector<Json>& pagos);

// A field's amount: blanks around it allowed, "," read as "."; none when it is no finite number.
std::optional<double> leerMonto(const QString& text);

// The body {"pagos": [...]}, or the first row's refusal.
struct Cuerpo {
    Json body;
    QString error;
};
Cuerpo cuerpo(const std::vector<Fila>& filas);

}  // namespace factura_ajuste

// "Ajustar pagos de la factura": one card per payment with its method, amount and either
// the cash handed over or the reference. Accepted by "Guardar ajustes".
class AjustePagosDialog : public EndingDialog {
    Q_OBJECT
public:
    AjustePagosDialog(std::vector<factura_ajuste::Fila> filas, QWidget* parent = nullptr);
    ~AjustePagosDialog() override;

    // The rows as the fields hold them now.
    std::vector<factura_ajuste::Fila> filas() const;

    struct Card {
        QComboBox* metodo = nullptr;
        QLineEdit* monto = nullptr;
        QLineEdit* entregado = nullptr;
        QLineEdit* referencia = nullptr;
        QWidget* entregadoRow = nullptr;
        QWidget* referenciaRow = nullptr;
    };
    const std::vector<Card>& cards() const { return cards_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    std::vector<factura_ajuste::Fila> filas_;
    std::vector<Card> cards_;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// "Revertir venta": the reason and the administrator password; "Revertir" accepts only
// with a password that is not blank ("Ingrese su contraseña" otherwise).
class RevertirVentaDialog : public EndingDialog {
    Q_OBJECT
public:
    explicit RevertirVentaDialog(QWidget* parent = nullptr);
    ~RevertirVentaDialog() override;

    QString motivo() const;    // trimmed
    QString password() const;  // trimmed

    QPlainTextEdit* motivoField() const { return motivo_; }
    QLineEdit* passwordField() const { return password_; }
    QPushButton* revertButton() const { return revert_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QPlainTextEdit* motivo_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* revert_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
