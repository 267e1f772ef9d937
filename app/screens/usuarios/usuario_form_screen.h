#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "screens/usuarios/usuario_datos.h"

class FormFieldRow;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class RetryBar;
class UsersService;
class VinculacionInfoBanner;

// The user form, to create a user (with a password and an optional linked employee) or
// to change one (its identity fields, roles, password and linked employee). Checked on
// save only.
class UsuarioFormScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool loading = false;
        bool saving = false;
        bool empleadosLoading = false;
        bool empleadosFallidos = false;  // the employee list's read failed: told with "Reintentar"
        bool empleadosCargados = false;  // the employee list was read
        bool cargado = false;  // edit: the user was read, so it may be saved
        QList<usuarios::RoleChoice> roles;
        usuarios::RoleIds seleccionados;
        Json empleados = Json::array();
        std::optional<qint64> empleadoId;
    };

    // `id` none: the create form.
    UsuarioFormScreen(UsersService& service, std::optional<qint64> id, QWidget* parent = nullptr);

    bool isEdit() const { return id_.has_value(); }
    QCoro::Task<void> _cargarUsuario();
    QCoro::Task<void> _fetchEmpleados();
    QCoro::Task<void> _guardar();
    // Picks an employee by id (none: "Ninguno").
    void elegirEmpleado(std::optional<qint64> id);
    void toggleRole(qint64 id, bool on);

    const State& state() const { return state_; }
    QLineEdit* nombreField() const { return nombre_; }
    QLineEdit* usuarioField() const { return usuario_; }
    QLineEdit* emailField() const { return email_; }
    QLineEdit* passwordField() const { return password_; }
    FormFieldRow* nombreRow() const { return nombreRow_; }
    FormFieldRow* usuarioRow() const { return usuarioRow_; }
    FormFieldRow* emailRow() const { return emailRow_; }
    FormFieldRow* passwordRow() const { return passwordRow_; }
    QComboBox* empleadoCombo() const { return empleado_; }
    QLabel* sinEmpleadosLabel() const { return sinEmpleados_; }
    VinculacionInfoBanner* banner() const { return banner_; }
    QWidget* rolesBox() const { return rolesBox_; }
    QList<QPushButton*> roleChips() const { return chips_; }
    QPushButton* guardarButton() const { return guardar_; }
    QPushButton* volverButton() const { return volver_; }
    RetryBar* retryBar() const { return retry_; }
    bool isFormShown() const;

private:
    void fillEmpleados();
    void buildRolesSelector();
    void refresh();

    UsersService& service_;
    std::optional<qint64> id_;
    State state_;
    Json empleadoVinculado_;  // edit: the user's employee as read
    QStackedWidget* stack_;
    QWidget* loadingPage_;
    QWidget* formPage_;
    RetryBar* retry_;
    QLineEdit* nombre_;
    QLineEdit* usuario_;
    QLineEdit* email_;
    QLineEdit* password_;
    FormFieldRow* nombreRow_;
    FormFieldRow* usuarioRow_;
    FormFieldRow* emailRow_;
    FormFieldRow* passwordRow_;
    QWidget* rolesBox_;
    QWidget* chipsHost_;
    QList<QPushButton*> chips_;
    VinculacionInfoBanner* banner_;
    QStackedWidget* empleadoStack_;
    QComboBox* empleado_;
    QLabel* sinEmpleados_;
    RetryBar* empleadosRetry_;
    QPushButton* guardar_;
    QPushButton* volver_;
};

class CrearUsuarioScreen : public UsuarioFormScreen {
    Q_OBJECT
public:
    explicit CrearUsuarioScreen(UsersService& service, QWidget* parent = nullptr)
        : UsuarioFormScreen(service, std::nullopt, parent) {}
};

class EditarUsuarioScreen : public UsuarioFormScreen {
    Q_OBJECT
public:
    EditarUsuarioScreen(UsersService& service, qint64 id, QWidget* parent = nullptr)
        : UsuarioFormScreen(service, id, parent) {}
};
