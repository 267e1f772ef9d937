#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

class CajasService;
class EmpleadosService;
class SucursalesService;

// The register form, to create a register or to change one: name, branch, optional
// responsible employee and state. The choices (a page of branches, a page of employees)
// and, to edit, the register are read one after the other and applied together. A failed
// read is told above the fields with "Reintentar", which reads them all again; until they
// have loaded the form cannot be saved.
class CajaFormScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        std::optional<QString> sucursalId;
        std::optional<QString> responsableId;
        QString estado = QStringLiteral("Activa");
        Json sucursales = Json::array();
        Json empleados = Json::array();
        bool saving = false;
        bool loading = false;
        bool cargado = false;  // edit: the register was read, so it may be saved
        bool opciones = false;  // the branches and employees were read
    };

    // `cajaId` none: the create form.
    CajaFormScreen(CajasService& cajas, SucursalesService& sucursales, EmpleadosService& empleados,
                   std::optional<qint64> cajaId, QWidget* parent = nullptr);

    bool isEdit() const { return cajaId_.has_value(); }
    QCoro::Task<void> _cargar();
    QCoro::Task<void> _guardar();

    const State& state() const { return state_; }
    QLineEdit* nombreField() const { return nombre_; }
    QLabel* nombreError() const { return nombreError_; }
    QLabel* loadError() const;
    RetryBar* loadErrorBar() const { return loadError_; }
    QComboBox* sucursalCombo() const { return sucursal_; }
    QComboBox* responsableCombo() const { return responsable_; }
    QComboBox* estadoCombo() const { return estado_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* volverButton() const { return volver_; }
    bool isFormShown() const;

private:
    void fillChoices();
    void refresh();

    CajasService& cajas_;
    SucursalesService& sucursalesService_;
    EmpleadosService& empleadosService_;
    std::optional<qint64> cajaId_;
    State state_;
    QStackedWidget* stack_;
    QWidget* loadingPage_;
    QWidget* formPage_;
    QLineEdit* nombre_;
    QLabel* nombreError_;
    RetryBar* loadError_;
    QComboBox* sucursal_;
    QComboBox* responsable_;
    QComboBox* estado_;
    QPushButton* guardar_;
    QPushButton* volver_;
};

class CrearCajaScreen : public CajaFormScreen {
    Q_OBJECT
public:
    CrearCajaScreen(CajasService& cajas, SucursalesService& sucursales, EmpleadosService& empleados,
                    QWidget* parent = nullptr)
        : CajaFormScreen(cajas, sucursales, empleados, std::nullopt, parent) {}
};

class EditarCajaScreen : public CajaFormScreen {
    Q_OBJECT
public:
    EditarCajaScreen(CajasService& cajas, SucursalesService& sucursales, EmpleadosService& empleados, qint64 id,
                     QWidget* parent = nullptr)
        : CajaFormScreen(cajas, sucursales, empleados, id, parent) {}
};

// One register's name, id, branch, responsible and state.
class VerCajaScreen : public QWidget {
    Q_OBJECT
public:
    VerCajaScreen(CajasService& cajas, qint64 id, QWidget* parent = nullptr);

    QCoro::Task<void> _cargar();
    bool loading() const { return loading_; }
    const std::optional<Json>& caja() const { return caja_; }
    // "Label: value" of the card's rows, "No se encontró la caja", or the failed read's text.
    QStringList shownTexts() const;
    QPushButton* retryButton() const;
    QPushButton* volverButton() const { return volver_; }

private:
    void refresh();

    CajasService& cajas_;
    qint64 id_;
    bool loading_ = true;
    std::optional<Json> caja_;
    QString error_;  // the failed read, told with "Reintentar" (a 404 is "not found")
    RecordPages* pages_;
    QWidget* cardPage_;
    class QVBoxLayout* card_;
    QPushButton* volver_;
};
