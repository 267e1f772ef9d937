/*
 * Offers the form for creating or editing one customer subscription, opened through abrir(), which
 * yields whether it was saved. The dialog holds the two dates itself, while the other values are
 * read from the widgets when datos() is called. validar() comes before datos(), and the base class
 * drives sending through enviar().
 */
#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/suscripciones_clientes/suscripciones_form_dialog.h"

class SuscripcionesClientesService;
// Incomplete here; a caller of datos() needs the full definition.
struct SuscripcionDatos;

// Creates or edits one customer subscription.
class SuscripcionDialog : public SuscripcionesFormDialog {
    Q_OBJECT
public:
    SuscripcionDialog(SuscripcionesClientesService& service, std::optional<Json> row, const Json& clientes,
                      const Json& planes, QWidget* parent = nullptr);
    ~SuscripcionDialog() override;

    // True when the subscription was saved.
    static QCoro::Task<bool> abrir(QWidget* parent, SuscripcionesClientesService& service, std::optional<Json> row,
                                   Json clientes, Json planes);

    // Both dates are yyyy-MM-dd text, and an empty next payment means none is set.
    const QString& fechaInicio() const { return fechaInicio_; }
    const QString& proximoPago() const { return proximoPago_; }

    // Opens the date picker for the start or the next payment.
    QCoro::Task<void> pickDate(bool inicio);
    // What a picked day does: a start also sets an empty next payment 30 days later.
    void aplicarFecha(bool inicio, const QDate& day);
    bool validar() override;
    SuscripcionDatos datos() const;

    QComboBox* clienteCombo() const { return cliente_; }
    QComboBox* planCombo() const { return plan_; }
    QPushButton* inicioButton() const { return inicio_; }
    QPushButton* proximoButton() const { return proximo_; }
    QLineEdit* diaCobroField() const { return diaCobro_; }
    QLineEdit* montoField() const { return monto_; }
    QComboBox* estadoCombo() const { return estado_; }
    QCheckBox* moraSwitch() const { return mora_; }
    QPlainTextEdit* notasField() const { return notas_; }
    QLabel* clienteError() const { return clienteError_; }
    QLabel* planError() const { return planError_; }
    QLabel* diaCobroError() const { return diaError_; }
    QLabel* montoError() const { return montoError_; }

protected:
    QCoro::Task<void> enviar() override;
    QList<QWidget*> bloqueados() const override;

private:
    void refreshDates();

    // Not owned; it has to outlive the dialog.
    SuscripcionesClientesService& service_;
    // Empty for a new subscription; for an edit it supplies the id that enviar() sends.
    std::optional<Json> row_;
    QString fechaInicio_;
    QString proximoPago_;
    // The three texts as shown on opening, which datos() compares with the fields to set its
    // limpiar flags.
    QString diaCobroInicial_;
    QString montoInicial_;
    QString notasIniciales_;

    // The constructor creates these widgets as children of the dialog's content, so Qt deletes
    // them and the pointers own nothing.
    QComboBox* cliente_;
    QComboBox* plan_;
    QPushButton* inicio_;
    QPushButton* proximo_;
    QLineEdit* diaCobro_;
    QLineEdit* monto_;
    QComboBox* estado_;
    QCheckBox* mora_;
    QPlainTextEdit* notas_;
    QLabel* clienteError_;
    QLabel* planError_;
    QLabel* diaError_;
    QLabel* montoError_;
};
