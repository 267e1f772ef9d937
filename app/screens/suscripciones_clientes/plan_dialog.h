#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/ending_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SuscripcionesClientesService;
struct PlanDatos;

// Creates or edits one subscription plan; the save runs while the dialog stays open,
// and a failure keeps what was typed.
class PlanDialog : public EndingDialog {
    Q_OBJECT
public:
    PlanDialog(SuscripcionesClientesService& service, std::optional<Json> plan, const Json& impuestos,
               QWidget* parent = nullptr);
    ~PlanDialog() override;

    // True when the plan was saved.
    static QCoro::Task<bool> abrir(QWidget* parent, SuscripcionesClientesService& service, std::optional<Json> plan,
                                   Json impuestos);

    bool edita() const { return plan_.has_value(); }
    bool saved() const { return saved_; }
    bool saving() const { return saving_; }
    // Runs the checks; shows each message under its field.
    bool validar();
    // The values as sent (call after validar()).
    PlanDatos datos() const;

    QLineEdit* nombreField() const { return nombre_; }
    QPlainTextEdit* descripcionField() const { return descripcion_; }
    QLineEdit* precioField() const { return precio_; }
    QLineEdit* intervaloField() const { return intervalo_; }
    QLineEdit* moraField() const { return mora_; }
    QComboBox* impuestoCombo() const { return impuesto_; }
    QCheckBox* activoSwitch() const { return activo_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* nombreError() const { return nombreError_; }
    QLabel* precioError() const { return precioError_; }
    QLabel* intervaloError() const { return intervaloError_; }
    QLabel* moraError() const { return moraError_; }
    QLabel* impuestoError() const { return impuestoError_; }

signals:
    void saveFinished();

protected:
    // Esc and the window's close button wait while a save runs.
    void reject() override;

private:
    QCoro::Task<void> guardar();
    void setSaving(bool saving);

    SuscripcionesClientesService& service_;
    std::optional<Json> plan_;
    bool saved_ = false;
    bool saving_ = false;

    QLineEdit* nombre_;
    QPlainTextEdit* descripcion_;
    QLineEdit* precio_;
    QLineEdit* intervalo_;
    QLineEdit* mora_;
    QComboBox* impuesto_;
    QCheckBox* activo_;
    QPushButton* confirm_;
    QPushButton* cancel_;
    QLabel* nombreError_;
    QLabel* precioError_;
    QLabel* intervaloError_;
    QLabel* moraError_;
    QLabel* impuestoError_;
};
