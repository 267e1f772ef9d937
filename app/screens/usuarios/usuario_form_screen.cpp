#include "screens/usuarios/usuario_form_screen.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/navigator.h"
#include "core/toast_service.h"
#include "services/users_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/fila_fluida.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/title_bar.h"
#include "widgets/retry_bar.h"
#include "widgets/vinculacion_info_banner.h"
#include "widgets/records/record_form_screen.h"

namespace {

QLabel* usFormAyuda(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #757575;"));
    return l;
}

std::string usFormTrim(const QLineEdit* field) { return field->text().trimmed().toStdString(); }

}  // namespace

UsuarioFormScreen::UsuarioFormScreen(UsersService& service, std::optional<qint64> id, QWidget* parent)
    : QWidget(parent), service_(service), id_(id) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    const BackTitleBar titleBar = makeBackTitleBar(
        isEdit() ? QStringLiteral("Editar Usuario") : QStringLiteral("Crear Usuario"), this, TitlePlace::BesideBack);
    QHBoxLayout* bar = titleBar.row;
    QToolButton* atras = titleBar.back;
    col->addLayout(bar);

    stack_ = new QStackedWidget(this);
    loadingPage_ = busy_indicator::makePage(stack_, 240, QStringLiteral("Cargando usuario"));
    stack_->addWidget(loadingPage_);
    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    formPage_ = scroll;
    auto* outer = new QWidget(scroll);
    auto* ocol = new QHBoxLayout(outer);
    auto* page = new QWidget(outer);
    page->setMaximumWidth(720);
    ocol->addWidget(page);
    auto* f = new QVBoxLayout(page);
    f->setSpacing(10);

    retry_ = new RetryBar(page);
    f->addWidget(retry_);
    nombre_ = new QLineEdit(page);
    usuario_ = new QLineEdit(page);
    email_ = new QLineEdit(page);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    password_ = new QLineEdit(page);
    password_->setEchoMode(QLineEdit::Password);
    nombreRow_ = new FormFieldRow(QStringLiteral("Nombre *"), nombre_, page);
    usuarioRow_ = new FormFieldRow(QStringLiteral("Usuario"), usuario_, page);
    emailRow_ = new FormFieldRow(QStringLiteral("Email *"), email_, page);
    passwordRow_ = new FormFieldRow(isEdit() ? QStringLiteral("Contraseña (opcional)") : QStringLiteral("Contraseña *"),
                                    password_, page);
    nombreRow_->setValidator([this] { return usuarios::validarNombre(nombre_->text()); });
    usuarioRow_->setValidator([this] { return usuarios::validarUsuario(usuario_->text()); });
    emailRow_->setValidator([this] { return usuarios::validarEmail(email_->text()); });
    passwordRow_->setValidator([this] { return usuarios::validarPassword(password_->text(), !isEdit()); });
    f->addWidget(nombreRow_);
    f->addWidget(usuarioRow_);
    const QString ayudaUsuario = isEdit() ? QStringLiteral("Opcional. Recomendado para evitar ambigüedad al iniciar sesión.")
                                          : QStringLiteral("Opcional. Si lo dejas vacío, podrán usar correo o nombre.");
    f->addWidget(usFormAyuda(ayudaUsuario, page));
    usuario_->setAccessibleDescription(ayudaUsuario);
    f->addWidget(emailRow_);
    f->addWidget(passwordRow_);

    rolesBox_ = new QWidget(page);
    auto* rcol = new QVBoxLayout(rolesBox_);
    rcol->setContentsMargins(0, 0, 0, 0);
    auto* rolesTitulo = new QLabel(QStringLiteral("Roles"), rolesBox_);
    QFont bold = rolesTitulo->font();
    bold.setBold(true);
    rolesTitulo->setFont(bold);
    rcol->addWidget(rolesTitulo);
    chipsHost_ = new QWidget(rolesBox_);
    new FilaFluida(chipsHost_, 8, 8);
    rcol->addWidget(chipsHost_);
    rolesBox_->hide();
    f->addWidget(rolesBox_);

    banner_ = new VinculacionInfoBanner(isEdit() ? QStringLiteral("editar_usuario") : QStringLiteral("crear_usuario"), page);
    f->addWidget(banner_);

    auto* empleadoLabel = new QLabel(QStringLiteral("Empleado vinculado (opcional)"), page);
    f->addWidget(empleadoLabel);
    empleadoStack_ = new QStackedWidget(page);
    empleadoStack_->addWidget(busy_indicator::makePage(empleadoStack_, 160, QStringLiteral("Cargando empleados")));
    empleado_ = new QComboBox(empleadoStack_);
    empleado_->setAccessibleName(QStringLiteral("Empleado vinculado (opcional)"));
    empleado_->setAccessibleDescription(QStringLiteral("Solo se muestran empleados sin usuario asignado"));
    empleadoLabel->setBuddy(empleado_);
    empleadoStack_->addWidget(empleado_);
    empleadoStack_->setFixedHeight(empleado_->sizeHint().height());
    f->addWidget(empleadoStack_);
    f->addWidget(usFormAyuda(QStringLiteral("Solo se muestran empleados sin usuario asignado"), page));
    empleadosRetry_ = new RetryBar(page);
    f->addWidget(empleadosRetry_);
    sinEmpleados_ = new QLabel(isEdit() ? QStringLiteral("No hay empleados disponibles para vincular. Crea el empleado y "
                                                         "regresa a vincularlo.")
                                        : QStringLiteral("No hay empleados disponibles para vincular. Crea el empleado "
                                                         "primero si necesitas vinculación."),
                               page);
    sinEmpleados_->setWordWrap(true);
    sinEmpleados_->setStyleSheet(QStringLiteral("color: #e65100;"));
    sinEmpleados_->hide();
    f->addWidget(sinEmpleados_);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    guardar_ = new QPushButton(isEdit() ? QStringLiteral("Guardar cambios") : QStringLiteral("Guardar"), page);
    guardar_->setAccessibleName(guardar_->text());
    guardar_->setAutoDefault(false);
    volver_ = new QPushButton(QStringLiteral("Volver"), page);
    volver_->setAccessibleName(QStringLiteral("Volver"));
    volver_->setAutoDefault(false);
    buttons->addWidget(guardar_);
    buttons->addWidget(volver_);
    buttons->addStretch();
    f->addLayout(buttons);
    f->addStretch();
    scroll->setWidget(outer);
    stack_->addWidget(formPage_);
    col->addWidget(stack_, 1);

    connect(atras, &QToolButton::clicked, this, [] { Navigator::back(QStringLiteral("/usuarios")); });
    connect(volver_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/usuarios")); });
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });
    connect(empleado_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = empleado_->itemData(i);
        state_.empleadoId = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    });
    connect(retry_, &RetryBar::retryRequested, this, [this] { _cargarUsuario(); });
    connect(empleadosRetry_, &RetryBar::retryRequested, this, [this] { _fetchEmpleados(); });

    fillEmpleados();
    state_.loading = isEdit();
    refresh();
    if (isEdit()) _cargarUsuario();
    else _fetchEmpleados();
}

bool UsuarioFormScreen::isFormShown() const { return stack_->currentWidget() == formPage_; }

QCoro::Task<void> UsuarioFormScreen::_cargarUsuario() {
    if (!id_) co_return;
    QPointer<UsuarioFormScreen> self(this);
    state_.loading = true;
    retry_->setError(QString());
    refresh();
    Json usuario;
    QString error;
    try {
        auto read = service_.obtenerUsuario(*id_);
        usuario = co_await std::move(read);
    } catch (const std::exception& e) {
        error = apiErrorText(e);
    }
    if (!self) co_return;
    if (!error.isEmpty()) {
        state_.loading = false;
        ToastService::show(this, QStringLiteral("Error al cargar usuario: ") + error, true);
        retry_->setError(QStringLiteral("Error al cargar usuario: ") + error);
        refresh();
        co_return;
    }
    QList<usuarios::RoleChoice> roles;
    try {
        auto read = service_.obtenerRoles();
        const Json lista = co_await std::move(read);
        roles = usuarios::roleChoices(lista);
    } catch (...) {
        // Without the role list the user's own roles stand as the choices.
    }
    if (!self) co_return;
    nombre_->setText(usuarios::texto(usuario, "name"));
    usuario_->setText(usuarios::texto(usuario, "username"));
    email_->setText(usuarios::texto(usuario, "email"));
    const Json& empleado = fieldOrNull(usuario, "empleado");
    state_.empleadoId = empleado.is_object() ? usuarios::idDe(fieldOrNull(empleado, "id")) : std::nullopt;
    // The linked employee stays a choice even if the backend leaves it out of the list.
    if (empleado.is_object() && state_.empleadoId) empleadoVinculado_ = empleado;
    const QList<usuarios::RoleChoice> propios = usuarios::roleChoices(fieldOrNull(usuario, "roles"));
    state_.seleccionados = usuarios::RoleIds();
    for (const usuarios::RoleChoice& r : propios) state_.seleccionados.add(r.id);
    state_.roles = roles.isEmpty() ? propios : roles;
    state_.cargado = true;
    state_.loading = false;
    buildRolesSelector();
    fillEmpleados();
    refresh();
    auto empleados = _fetchEmpleados();
    co_await std::move(empleados);
}

QCoro::Task<void> UsuarioFormScreen::_fetchEmpleados() {
    QPointer<UsuarioFormScreen> self(this);
    state_.empleadosLoading = true;
    empleadosRetry_->setError(QString());
    refresh();
    Json lista;
    QString error;
    try {
        auto read = service_.obtenerEmpleados(id_);
        lista = co_await std::move(read);
    } catch (const std::exception& e) {
        error = apiErrorText(e);
    }
    if (!self) co_return;
    state_.empleadosLoading = false;
    state_.empleadosFallidos = !error.isEmpty();
    if (state_.empleadosFallidos) {
        const QString texto = QStringLiteral("Error cargando empleados: ") + error;
        ToastService::show(this, texto, true);
        empleadosRetry_->setError(texto);
        state_.empleados = Json::array();
    } else {
        state_.empleadosCargados = true;
        state_.empleados = std::move(lista);
    }
    fillEmpleados();
    refresh();
}

void UsuarioFormScreen::elegirEmpleado(std::optional<qint64> id) {
    state_.empleadoId = id;
    fillEmpleados();
}

void UsuarioFormScreen::toggleRole(qint64 id, bool on) {
    if (on) state_.seleccionados.add(id);
    else state_.seleccionados.remove(id);
    for (QPushButton* chip : chips_)
        if (chip->property("roleId").toLongLong() == id) {
            const QSignalBlocker block(chip);
            chip->setChecked(on);
        }
}

void UsuarioFormScreen::fillEmpleados() {
    empleado_->clear();
    empleado_->addItem(QStringLiteral("Ninguno"));
    bool vinculadoListado = false;
    for (const Json& e : state_.empleados) {
        const std::optional<qint64> id = usuarios::idDe(fieldOrNull(e, "id"));
        empleado_->addItem(usuarios::empleadoEtiqueta(e), id ? QVariant(static_cast<qlonglong>(*id)) : QVariant());
        if (id && state_.empleadoId == id) vinculadoListado = true;
    }
    if (!vinculadoListado && state_.empleadoId && empleadoVinculado_.is_object())
        empleado_->addItem(usuarios::empleadoEtiqueta(empleadoVinculado_),
                           QVariant(static_cast<qlonglong>(*state_.empleadoId)));
    int index = 0;
    if (state_.empleadoId) index = std::max(0, empleado_->findData(QVariant(static_cast<qlonglong>(*state_.empleadoId))));
    empleado_->setCurrentIndex(index);
}

void UsuarioFormScreen::buildRolesSelector() {
    qDeleteAll(chips_);
    chips_.clear();
    for (const usuarios::RoleChoice& r : state_.roles) {
        auto* chip = new QPushButton(r.name, chipsHost_);
        chip->setCheckable(true);
        chip->setChecked(state_.seleccionados.contains(r.id));
        chip->setAccessibleName(r.name.isEmpty() ? QStringLiteral("Rol ") + QString::number(r.id) : r.name);
        chip->setAutoDefault(false);
        chip->setProperty("roleId", static_cast<qlonglong>(r.id));
        const qint64 id = r.id;
        connect(chip, &QPushButton::toggled, this, [this, id](bool on) { toggleRole(id, on); });
        chipsHost_->layout()->addWidget(chip);
        chips_ << chip;
    }
    rolesBox_->setVisible(!chips_.isEmpty());
}

void UsuarioFormScreen::refresh() {
    stack_->setCurrentWidget(state_.loading ? loadingPage_ : formPage_);
    empleadoStack_->setCurrentIndex(state_.empleadosLoading ? 0 : 1);
    // "No employees" only for a list that was read: a failed read is told by its bar.
    sinEmpleados_->setVisible(state_.empleadosCargados && !state_.empleadosLoading && !state_.empleadosFallidos &&
                              state_.empleados.empty());
    // Saved without the employee list, the form could not keep or change the link.
    guardar_->setEnabled(!state_.saving && !state_.loading && !state_.empleadosLoading && !state_.empleadosFallidos);
    guardar_->setIcon(MaterialIcons::icon(state_.saving ? QStringLiteral("hourglass_top") : QStringLiteral("save"),
                                          themeIconColor(), 18));
}

QCoro::Task<void> UsuarioFormScreen::_guardar() {
    if (state_.saving || state_.loading || state_.empleadosLoading || state_.empleadosFallidos) co_return;
    if (isEdit() && !state_.cargado) {
        // Saving the empty form would strip the user's roles and employee.
        ToastService::show(this, kRecordCargaFallida, true);
        co_return;
    }
    bool ok = true;
    for (FormFieldRow* row : {nombreRow_, usuarioRow_, emailRow_, passwordRow_}) ok = row->validate() && ok;
    if (!ok) co_return;
    QPointer<UsuarioFormScreen> self(this);
    state_.saving = true;
    refresh();
    Json body = Json::object();
    body["name"] = usFormTrim(nombre_);
    body["username"] = usFormTrim(usuario_);
    body["email"] = usFormTrim(email_);
    const std::string password = usFormTrim(password_);
    QString error;
    try {
        if (id_) {
            Json roles = Json::array();
            for (qint64 r : state_.seleccionados.list()) roles.push_back(r);
            body["roles"] = std::move(roles);
            if (!password.empty()) body["password"] = password;
            body["empleado_id"] = state_.empleadoId ? Json(*state_.empleadoId) : Json();
            auto send = service_.actualizarUsuario(*id_, std::move(body));
            co_await std::move(send);
        } else {
            body["password"] = password;
            if (state_.empleadoId) body["empleado_id"] = std::to_string(*state_.empleadoId);
            auto send = service_.crearUsuario(std::move(body));
            co_await std::move(send);
        }
    } catch (const std::exception& e) {
        error = (isEdit() ? QStringLiteral("Error al actualizar usuario: ") : QStringLiteral("Error al crear usuario: ")) +
                apiErrorText(e);
    }
    if (!self) co_return;
    state_.saving = false;
    refresh();
    if (!error.isEmpty()) {
        ToastService::show(this, error, true);
        co_return;
    }
    ToastService::show(this,
                       isEdit() ? QStringLiteral("Usuario actualizado correctamente")
                                : QStringLiteral("Usuario creado correctamente"),
                       false, true);
    Navigator::go(QStringLiteral("/usuarios"));
}

#include "moc_usuario_form_screen.cpp"
