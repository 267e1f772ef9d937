#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "services/suscripciones_clientes_service.h"
#include "widgets/ending_dialog.h"

// What the charge dialog asks for: the receipt kind, the payment method and the renewal's values.
struct CobroPedido {
    QString tipo;    // "Factura", "Recibo" or "Sin comprobante"
    QString metodo;  // "Efectivo", "Tarjeta", "Transferencia" or "NubraPay"
    RenovacionDatos datos;
};

// "Cobrar renovacion": the payment date, the late-fee switch, the receipt kind and,
// for a sale document, the payment method, the amount handed over and a reference.
// It only asks; the caller sends after it closed. The kinds offered follow the
// user's keys: the two documents with the invoicing key, the bare renewal with the
// renewal key.
class CobroDialog : public EndingDialog {
    Q_OBJECT
public:
    CobroDialog(const Json& row, bool ofrecerDocumentos, bool ofrecerSinComprobante, QWidget* parent = nullptr);
    ~CobroDialog() override;

    static QCoro::Task<std::optional<CobroPedido>> abrir(QWidget* parent, Json row, bool ofrecerDocumentos,
                                                         bool ofrecerSinComprobante);

    std::optional<CobroPedido> pedido() const { return pedido_; }
    CobroPedido leer() const;
    QString tipo() const;
    QString metodo() const;
    const QString& fechaPago() const { return fechaPago_; }
    void setFechaPago(const QDate& day);
    QCoro::Task<void> pickDate();

    QLabel* titleLabel() const { return title_; }
    QLabel* resumenLabel() const { return resumen_; }
    QPushButton* fechaButton() const { return fecha_; }
    QCheckBox* moraSwitch() const { return mora_; }
    QComboBox* tipoCombo() const { return tipo_; }
    QComboBox* metodoCombo() const { return metodo_; }
    QLineEdit* montoField() const { return monto_; }
    QLineEdit* referenciaField() const { return referencia_; }
    QPlainTextEdit* observacionField() const { return observacion_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* montoError() const { return montoError_; }
    QWidget* metodoRow() const { return metodoRow_; }
    QWidget* montoRow() const { return montoRow_; }
    QWidget* referenciaRow() const { return referenciaRow_; }

private:
    void refreshView();
    void confirmar();

    QString fechaPago_;
    std::optional<CobroPedido> pedido_;

    QLabel* title_;
    QLabel* resumen_;
    QPushButton* fecha_;
    QCheckBox* mora_;
    QComboBox* tipo_;
    QComboBox* metodo_;
    QLineEdit* monto_;
    QLineEdit* referencia_;
    QPlainTextEdit* observacion_;
    QPushButton* confirm_;
    QPushButton* cancel_;
    QLabel* montoError_;
    QWidget* metodoRow_;
    QWidget* montoRow_;
    QWidget* referenciaRow_;
};

// "Historial de renovaciones": the renewals of one subscription, as loaded.
class RenovacionesDialog : public EndingDialog {
    Q_OBJECT
public:
    RenovacionesDialog(const Json& renovaciones, QWidget* parent = nullptr);
    ~RenovacionesDialog() override;

    static QCoro::Task<void> mostrar(QWidget* parent, Json renovaciones);

    // The texts of each renewal: the dates line, the amounts line and the state.
    QStringList lineas() const { return lineas_; }
    QLabel* emptyLabel() const { return empty_; }

private:
    QStringList lineas_;
    QLabel* empty_ = nullptr;
};
