#pragma once

// The user form, to create a user (with a password and an optional linked employee) or
// to change one (its identity fields, roles, password and linked employee): a record-kit
// form checked on save only, with the role chips and the employee picker of its own
// under the fields. The employee list is a lookup: while it loads or after it failed
// (told with "Reintentar") the form cannot save.

#include <memory>
#include <optional>

#include <QList>

#include "core/qt_fwd.h"
#include "screens/usuarios/usuario_datos.h"
#include "widgets/records/record_members.h"

class UsersService;
class VinculacionInfoBanner;

class UsuarioFormScreen : public RecordFormScreen {
    Q_OBJECT
public:
    // What the form holds beside its fields; the kit's save callbacks read it too.
    struct State {
        bool empleadosLoading = false;
        bool empleadosFallidos = false;  // the employee list's read failed: told with "Reintentar"
        bool empleadosCargados = false;  // the employee list was read
        Json rolesLista;  // edit: the role list read with the user (null when that failed)
        QList<usuarios::RoleChoice> roles;
        usuarios::RoleIds seleccionados;
        Json empleados = Json::array();
        std::optional<qint64> empleadoId;
        bool cerrado = false;  // the form closed: a read still under way asks nothing more
    };

    // `id` none: the create form.
    UsuarioFormScreen(UsersService& service, std::optional<qint64> id, QWidget* parent = nullptr);
    ~UsuarioFormScreen() override;

    bool isEdit() const { return edit_; }
    QCoro::Task<void> _fetchEmpleados();
    // Picks an employee by id (none: "Ninguno").
    void elegirEmpleado(std::optional<qint64> id);
    void toggleRole(qint64 id, bool on);

    const State& state() const { return *state_; }
    QLineEdit* nombreField() const { return lineEdit("name"); }
    QLineEdit* usuarioField() const { return lineEdit("username"); }
    QLineEdit* emailField() const { return lineEdit("email"); }
    QLineEdit* passwordField() const { return lineEdit("password"); }
    FormFieldRow* nombreRow() const { return row("name"); }
    FormFieldRow* usuarioRow() const { return row("username"); }
    FormFieldRow* emailRow() const { return row("email"); }
    FormFieldRow* passwordRow() const { return row("password"); }
    QComboBox* empleadoCombo() const { return empleado_; }
    QLabel* sinEmpleadosLabel() const { return sinEmpleados_; }
    VinculacionInfoBanner* banner() const { return banner_; }
    QWidget* rolesBox() const { return rolesBox_; }
    QList<QPushButton*> roleChips() const { return chips_; }
    QPushButton* guardarButton() const { return saveButton(); }
    QPushButton* volverButton() const { return cancelButton(); }

private:
    UsuarioFormScreen(UsersService& service, std::optional<qint64> id, std::shared_ptr<State> state, QWidget* parent);
    void usuarioCargado(const Json& usuario);
    void fillEmpleados();
    void buildRolesSelector();
    void refreshEmpleados();

    UsersService& service_;
    std::optional<qint64> id_;
    bool edit_;
    std::shared_ptr<State> state_;
    Json empleadoVinculado_;  // edit: the user's employee as read
    QWidget* rolesBox_;
    QWidget* chipsHost_;
    QList<QPushButton*> chips_;
    VinculacionInfoBanner* banner_;
    QStackedWidget* empleadoStack_;
    QComboBox* empleado_;
    QLabel* sinEmpleados_;
    RetryBar* empleadosRetry_;
};

using CrearUsuarioScreen = RecordFormCrear<UsuarioFormScreen, UsersService>;
using EditarUsuarioScreen = RecordFormEditar<UsuarioFormScreen, UsersService>;
