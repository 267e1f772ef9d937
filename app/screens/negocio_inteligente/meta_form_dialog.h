#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"
#include "widgets/widgets_fwd.h"

class EmpleadosService;
class NegocioInteligenteService;

// The goal form: name, kind, target and current value, the branch that filters the
// employees, the employee in charge, the two dates and the state. It saves itself and
// stays open with what was typed when the save fails; it ends saved or not.
class MetaFormDialog : public EndingDialog {
    Q_OBJECT
public:
    // What the form opens with, prepared before it shows: the branches, the goal
    // employee's branch and that branch's employees.
    struct Preparado {
        Json sucursales = Json::array();
        QString sucursal;  // empty: none
        Json empleados = Json::array();
        QString errorSucursales;  // the branches did not load: told at their field
        // The goal's employee, or its branch's employees, did not load: told at the
        // employee field, and the form does not save until they do.
        QString errorEmpleado;
        QString errorEmpleados;
    };

    MetaFormDialog(NegocioInteligenteService& service, EmpleadosService& empleados, std::optional<Json> meta,
                   Preparado preparado, QDate hoy, QWidget* parent = nullptr);
    ~MetaFormDialog() override;

    bool edita() const { return meta_.has_value(); }
    // Told instead of saving an edited goal that came without an id.
    static inline const QString kMetaSinId = QStringLiteral("No se pudo editar la meta: no tiene identificador.");
    bool saved() const { return saved_; }
    bool saving() const { return saving_; }

    // The branch's employees (page 1, 200, department "all"), as the form and its
    // preparation read them; failures reach the caller.
    static QCoro::Task<Json> empleadosDeSucursal(EmpleadosService& empleados, QString sucursal);
    // The branch of an employee record: its `sucursal`.`id`, else its `sucursal_id`; empty: none.
    static QString sucursalDeEmpleado(const Json& empleado);
    // A failed read of the goal's employee or of the employee list, at the employee
    // field with "Reintentar"; the form cannot save while it shows.

    QLineEdit* nombreField() const { return nombre_; }
    QComboBox* tipoCombo() const { return tipo_; }
    QLineEdit* objetivoField() const { return objetivo_; }
    QLineEdit* actualField() const { return actual_; }
    QComboBox* sucursalCombo() const { return sucursal_; }
    QComboBox* empleadoCombo() const { return empleado_; }
    QPushButton* inicioButton() const { return inicio_; }
    QPushButton* finButton() const { return fin_; }
    QComboBox* estadoCombo() const { return estado_; }
    QLabel* fechasError() const { return fechasError_; }
    QLabel* empleadoHint() const { return empleadoHint_; }
    QProgressBar* empleadosBusy() const { return empleadosBusy_; }
    // The branch lookup's failure at its field, with "Reintentar"; the form cannot save
    // while it shows.
    RetryBar* sucursalesFallo() const { return sucursalesFallo_; }
    RetryBar* empleadosFallo() const { return empleadosFallo_; }
    // The employee in charge as the form will send it (kept when not listed).
    const QString& empleadoId() const { return empleadoId_; }
    // The branches from the employees' foreign tables, as the form offers them; failures
    // reach the caller.
    static QCoro::Task<Json> sucursalesDeEmpleados(EmpleadosService& empleados);
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }
    QString fechaInicio() const { return fechaInicio_; }
    QString fechaFin() const { return fechaFin_; }
    void setFechas(const QString& inicio, const QString& fin);

    QCoro::Task<void> guardar();
    QCoro::Task<void> elegirSucursal();
    QCoro::Task<void> pickDate(bool isInicio);

    void reject() override;

private:
    bool validar();
    void refrescar();
    void llenarEmpleados(const Json& empleados, const QString& elegido);
    void llenarSucursales(const Json& sucursales, const QString& elegida);
    QCoro::Task<void> recargarSucursales();
    // The branch's employees; `conservarElegido` keeps the employee in charge (a retry),
    // else the choice starts over (a branch picked).
    QCoro::Task<void> cargarEmpleados(bool conservarElegido);
    // The goal's employee read again, then its branch's employees.
    QCoro::Task<void> recargarEmpleadoDeMeta();

    NegocioInteligenteService& service_;
    EmpleadosService& empleados_;
    std::optional<Json> meta_;
    QDate hoy_;
    bool saved_ = false;
    bool saving_ = false;
    bool cargandoEmpleados_ = false;
    int sucursalRun_ = 0;
    QString fechaInicio_;
    QString fechaFin_;
    QString empleadoId_;  // the employee in charge, kept when not among those listed
    bool empleadoPendiente_ = false;  // the goal's employee did not load: its branch is unknown

    QLineEdit* nombre_;
    QLabel* nombreError_;
    QComboBox* tipo_;
    QLineEdit* objetivo_;
    QLabel* objetivoError_;
    QLineEdit* actual_;
    QLabel* actualError_;
    QComboBox* sucursal_;
    QComboBox* empleado_;
    QLabel* empleadoHint_;
    QProgressBar* empleadosBusy_;
    QPushButton* inicio_;
    QPushButton* fin_;
    QLabel* fechasError_;
    QComboBox* estado_;
    RetryBar* sucursalesFallo_;
    RetryBar* empleadosFallo_;
    QPushButton* confirm_;
    QPushButton* cancel_;
};
