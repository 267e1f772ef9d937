/*
 * Shows the form in which one subscription plan is created or edited, on top of the shared
 * SuscripcionesFormDialog. Callers go through abrir() and co_await its bool, and PlanesTab reloads
 * its data when that is true. validar() has to pass before datos() is read, while enviar() and
 * bloqueados() fill in hooks of the base class.
 */
#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/suscripciones_clientes/suscripciones_form_dialog.h"

class SuscripcionesClientesService;
// Just declared here, so code that calls datos() must also include the full definition.
struct PlanDatos;

// Creates or edits one subscription plan.
class PlanDialog : public SuscripcionesFormDialog {
    Q_OBJECT
public:
    // PlanesTab passes std::nullopt for a new plan and a copy of the row's JSON for an edit.
    PlanDialog(SuscripcionesClientesService& service, std::optional<Json> plan, const Json& impuestos,
               QWidget* parent = nullptr);
    ~PlanDialog() override;

    // True when the plan was saved.
    static QCoro::Task<bool> abrir(QWidget* parent, SuscripcionesClientesService& service, std::optional<Json> plan,
                                   Json impuestos);

    // Runs the checks; shows each message under its field.
    bool validar() override;
    // The values as sent (call after validar()).
    PlanDatos datos() const;

    QLineEdit* nombreField() const { return nombre_; }
    QPlainTextEdit* descripcionField() const { return descripcion_; }
    QLineEdit* precioField() const { return precio_; }
    QLineEdit* intervaloField() const { return intervalo_; }
    QLineEdit* moraField() const { return mora_; }
    QComboBox* impuestoCombo() const { return impuesto_; }
    QCheckBox* activoSwitch() const { return activo_; }
    QLabel* nombreError() const { return nombreError_; }
    QLabel* precioError() const { return precioError_; }
    QLabel* intervaloError() const { return intervaloError_; }
    QLabel* moraError() const { return moraError_; }
    QLabel* impuestoError() const { return impuestoError_; }

protected:
    QCoro::Task<void> enviar() override;
    QList<QWidget*> bloqueados() const override;

private:

    // Held by reference, so the service must outlive the dialog.
    SuscripcionesClientesService& service_;
    std::optional<Json> plan_;

    QLineEdit* nombre_;
    QPlainTextEdit* descripcion_;
    QLineEdit* precio_;
    QLineEdit* intervalo_;
    QLineEdit* mora_;
    QComboBox* impuesto_;
    QCheckBox* activo_;
    QLabel* nombreError_;
    QLabel* precioError_;
    QLabel* intervaloError_;
    QLabel* moraError_;
    QLabel* impuestoError_;
};
