/*
 * Builds the form that creates or edits a user, with role chips and an employee picker beside the
 * kit's fields. The load and save callbacks and the form share one State through a shared_ptr: the
 * form writes the chosen roles and employee there, and the callbacks read them when saving. On
 * edit, the user and the role list are read first, then usuarioCargado fills the state, builds the
 * chips and starts the employee read; on create that read starts in the constructor. Each change
 * to the employee flags is followed by refreshEmpleados, which derives the visible page, the
 * notice and the save block from them.
 */
#include "screens/usuarios/usuario_form_screen.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/usuarios/usuarios_screen.h"
#include "services/users_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/records/record_familias.h"
#include "widgets/fila_fluida.h"
#include "widgets/retry_bar.h"
#include "widgets/vinculacion_info_banner.h"

namespace {

QLabel* usFormAyuda(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setProperty("role", QStringLiteral("hint"));
    QFont f = l->font();
    // A font sized in pixels reports a point size of -1, which cannot be scaled, so such a font
    // keeps its size.
    if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * 0.9);
    l->setFont(f);
    return l;
}

QString usAyudaUsuario(bool edit) {
    return edit ? QStringLiteral("Opcional. Recomendado para evitar ambigüedad al iniciar sesión.")
                : QStringLiteral("Opcional. Si lo dejas vacío, podrán usar correo o nombre.");
}

// The identity fields as the kit holds them (trimmed), in the body's order.
Json usIdentidad(const Json& v) {
    Json body = Json::object();
    for (const char* key : {"name", "username", "email"}) body[key] = json_readers::textAt(v, key).toStdString();
    return body;
}

// Runs while the base class is still being constructed, so the callbacks capture the shared state
// and not the form. The service is captured by reference and must outlive any call to them.
RecordFormConfig usFormulario(UsersService& service, bool edit, std::shared_ptr<UsuarioFormScreen::State> state) {
    RecordFormConfig c;
    record_familias::aplicar(c, usuarios_screens::kUsuarioNombre);
    RecordField nombre(RecordField::Kind::Text, "name", QStringLiteral("Nombre *"));
    nombre.validar = [](const QString& t) { return usuarios::validarNombre(t); };
    RecordField usuario(RecordField::Kind::Text, "username", QStringLiteral("Usuario"));
    usuario.validar = [](const QString& t) { return usuarios::validarUsuario(t); };
    usuario.nota = usAyudaUsuario(edit);
    RecordField email(RecordField::Kind::Text, "email", QStringLiteral("Email *"));
    email.validar = [](const QString& t) { return usuarios::validarEmail(t); };
    RecordField password(RecordField::Kind::Text, "password",
                         edit ? QStringLiteral("Contraseña (opcional)") : QStringLiteral("Contraseña *"));
    // A blank password is refused on create and accepted on edit, where the update body then
    // leaves the key out.
    password.validar = [edit](const QString& t) { return usuarios::validarPassword(t, !edit); };
    password.leerTexto = [](const Json&) { return QString(); };  // never shown, whatever the record holds
    c.campos = {nombre, usuario, email, password};
    c.obtener = [&service, state](qint64 id) -> QCoro::Task<Json> {
        auto read = service.obtenerUsuario(id);
        Json usuario = co_await std::move(read);
        // A form closed meanwhile asks for no roles (its service may be gone with the page).
        if (state->cerrado) co_return usuario;
        // Without the role list the user's own roles stand as the choices: no failure told.
        state->rolesLista = Json();
        // The list was reset to null just before, so a failed read cannot leave the roles of an
        // earlier load behind.
        try {
            auto roles = service.obtenerRoles();
            state->rolesLista = co_await std::move(roles);
        } catch (...) {
        }
        co_return usuario;
    };
    c.guardado.crear = [&service, state](Json v) -> QCoro::Task<Json> {
        Json body = usIdentidad(v);
        body["password"] = json_readers::textAt(v, "password").toStdString();
        // The create body carries the employee id as text ("7") and has no such key when none is
        // chosen; the update body uses a number or null. Roles are sent by the update alone.
        if (state->empleadoId) body["empleado_id"] = std::to_string(*state->empleadoId);
        auto send = service.crearUsuario(std::move(body));
        co_return co_await std::move(send);
    };
    c.guardado.actualizar = [&service, state](qint64 id, Json v) -> QCoro::Task<Json> {
        Json body = usIdentidad(v);
        Json roles = Json::array();
        // The whole selection is sent in the order it was picked, as an empty array when no role
        // is on.
        for (qint64 r : state->seleccionados.list()) roles.push_back(r);
        body["roles"] = std::move(roles);
        const QString password = json_readers::textAt(v, "password");
        if (!password.isEmpty()) body["password"] = password.toStdString();
        // The key is present even without an employee: an explicit null states "none", which a
        // missing key would not.
        body["empleado_id"] = state->empleadoId ? Json(*state->empleadoId) : Json();
        auto send = service.actualizarUsuario(id, std::move(body));
        co_return co_await std::move(send);
    };
    return c;
}

}  // namespace

// The callbacks may hold the state longer than the form lives, so the flag is still readable when
// a pending user read resumes.
UsuarioFormScreen::~UsuarioFormScreen() { state_->cerrado = true; }

// Creates the state up front because the base's configuration and the member must hold the same
// object.
UsuarioFormScreen::UsuarioFormScreen(UsersService& service, std::optional<qint64> id, QWidget* parent)
    : UsuarioFormScreen(service, id, std::make_shared<State>(), parent) {}

// The base is initialised before the members, so the configuration copies the pointer first and
// the move into state_ comes last.
UsuarioFormScreen::UsuarioFormScreen(UsersService& service, std::optional<qint64> id, std::shared_ptr<State> state,
                                     QWidget* parent)
    : RecordFormScreen(usFormulario(service, id.has_value(), state), id, parent),
      service_(service),
      id_(id),
      edit_(id.has_value()),
      state_(std::move(state)) {
    // The base has already built the fields from the configuration, so they can be looked up here
    // by key. The keys in usFormulario and in the header's accessors must match.
    passwordField()->setEchoMode(QLineEdit::Password);
    emailField()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    usuarioField()->setAccessibleDescription(usAyudaUsuario(edit_));

    // The roles, the banner and the employee picker under the fields, in this order.
    rolesBox_ = new QWidget(this);
    auto* rcol = new QVBoxLayout(rolesBox_);
    rcol->setContentsMargins(0, 0, 0, 0);
    auto* rolesTitulo = new QLabel(QStringLiteral("Roles"), rolesBox_);
    QFont bold = rolesTitulo->font();
    bold.setBold(true);
    rolesTitulo->setFont(bold);
    rcol->addWidget(rolesTitulo);
    chipsHost_ = new QWidget(rolesBox_);
    // Becomes the host's layout, which buildRolesSelector later reaches through layout().
    new FilaFluida(chipsHost_, 8, 8);
    rcol->addWidget(chipsHost_);
    // Stays hidden until buildRolesSelector has at least one chip to show.
    rolesBox_->hide();

    banner_ = new VinculacionInfoBanner(edit_ ? QStringLiteral("editar_usuario") : QStringLiteral("crear_usuario"), this);

    auto* empleadoBox = new QWidget(this);
    auto* ecol = new QVBoxLayout(empleadoBox);
    ecol->setContentsMargins(0, 0, 0, 0);
    auto* empleadoLabel = new QLabel(QStringLiteral("Empleado vinculado (opcional)"), empleadoBox);
    ecol->addWidget(empleadoLabel);
    empleadoStack_ = new QStackedWidget(empleadoBox);
    // The busy page must be added first and the picker second: refreshEmpleados switches between
    // them by index 0 and 1.
    empleadoStack_->addWidget(busy_indicator::makePage(empleadoStack_, 160, QStringLiteral("Cargando empleados")));
    empleado_ = new QComboBox(empleadoStack_);
    empleado_->setAccessibleName(QStringLiteral("Empleado vinculado (opcional)"));
    empleado_->setAccessibleDescription(QStringLiteral("Solo se muestran empleados sin usuario asignado"));
    empleadoLabel->setBuddy(empleado_);
    empleadoStack_->addWidget(empleado_);
    // Fixed to the picker's height so that the rows below do not move when the busy page gives way
    // to it.
    empleadoStack_->setFixedHeight(empleado_->sizeHint().height());
    ecol->addWidget(empleadoStack_);
    ecol->addWidget(usFormAyuda(QStringLiteral("Solo se muestran empleados sin usuario asignado"), empleadoBox));
    empleadosRetry_ = new RetryBar(empleadoBox);
    ecol->addWidget(empleadosRetry_);
    sinEmpleados_ = new QLabel(edit_ ? QStringLiteral("No hay empleados disponibles para vincular. Crea el empleado y "
                                                      "regresa a vincularlo.")
                                     : QStringLiteral("No hay empleados disponibles para vincular. Crea el empleado "
                                                      "primero si necesitas vinculación."),
                               empleadoBox);
    sinEmpleados_->setWordWrap(true);
    sinEmpleados_->setStyleSheet(QStringLiteral("color: #e65100;"));
    sinEmpleados_->hide();
    ecol->addWidget(sinEmpleados_);
    for (QWidget* w : {rolesBox_, static_cast<QWidget*>(banner_), empleadoBox}) insertarDespues("password", w);

    // The activated signal comes from the user's picks and not from setCurrentIndex, so refilling
    // the picker does not overwrite the chosen id. "Ninguno" carries no data, which reads as no
    // employee.
    connect(empleado_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = empleado_->itemData(i);
        state_->empleadoId = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    });
    connect(empleadosRetry_, &RetryBar::retryRequested, this, [this] { _fetchEmpleados(); });
    connect(this, &RecordFormScreen::registroCargado, this, [this](const Json& usuario) { usuarioCargado(usuario); });

    // Gives the picker its "Ninguno" entry and sets page, notice and save block before any list
    // has been read.
    fillEmpleados();
    refreshEmpleados();
    // The edit form asks for the employees once the user is read.
    if (!edit_) _fetchEmpleados();
}

// Copies the loaded user into the state before the widgets are rebuilt, because the chips and the
// picker take their selection from there. The employee read comes last and refills the picker when
// it ends.
void UsuarioFormScreen::usuarioCargado(const Json& usuario) {
    const Json& empleado = fieldOrNull(usuario, "empleado");
    state_->empleadoId = empleado.is_object() ? usuarios::idDe(fieldOrNull(empleado, "id")) : std::nullopt;
    // The linked employee stays a choice even if the backend leaves it out of the list.
    if (empleado.is_object() && state_->empleadoId) empleadoVinculado_ = empleado;
    const QList<usuarios::RoleChoice> propios = usuarios::roleChoices(fieldOrNull(usuario, "roles"));
    // Starts from an empty selection, so that loading again does not keep roles of the earlier
    // record.
    state_->seleccionados = usuarios::RoleIds();
    for (const usuarios::RoleChoice& r : propios) state_->seleccionados.add(r.id);
    const QList<usuarios::RoleChoice> roles = usuarios::roleChoices(state_->rolesLista);
    // The choices fall back to the user's own roles when the list is null or has no usable entry.
    // With own roles 2 and 5 and a failed list, the chips are 2 and 5, both on. With a list of 2
    // and 3, role 5 has no chip but stays selected and is sent on save.
    state_->roles = roles.isEmpty() ? propios : roles;
    buildRolesSelector();
    fillEmpleados();
    _fetchEmpleados();
}

// Serves the first read and the retry alike. The loading flag is set and shown before the request,
// so saving is blocked while it runs, and the earlier error text is cleared.
QCoro::Task<void> UsuarioFormScreen::_fetchEmpleados() {
    QPointer<UsuarioFormScreen> self(this);
    state_->empleadosLoading = true;
    empleadosRetry_->setError(QString());
    refreshEmpleados();
    Json lista;
    QString error;
    try {
        auto read = service_.obtenerEmpleados(id_);
        lista = co_await std::move(read);
    } catch (const std::exception& e) {
        error = apiErrorText(e);
    }
    // The form may have been destroyed during the wait; no member may be touched before this
    // check. The results so far sit in locals for that reason.
    if (!self) co_return;
    state_->empleadosLoading = false;
    state_->empleadosFallidos = !error.isEmpty();
    if (state_->empleadosFallidos) {
        const QString texto = QStringLiteral("Error cargando empleados: ") + error;
        ToastService::show(this, texto, true);
        empleadosRetry_->setError(texto);
        // An emptied list leaves the picker with "Ninguno" and, on edit, the linked employee.
        state_->empleados = Json::array();
    } else {
        state_->empleadosCargados = true;
        state_->empleados = std::move(lista);
    }
    fillEmpleados();
    refreshEmpleados();
}

// Writes the state itself, since moving the picker from code does not emit activated; the refill
// then shows the choice.
void UsuarioFormScreen::elegirEmpleado(std::optional<qint64> id) {
    state_->empleadoId = id;
    fillEmpleados();
}

// Called by a chip's toggled signal and also directly. A direct call has to move the chip too, and
// the blocker keeps that change from coming back here through the signal.
void UsuarioFormScreen::toggleRole(qint64 id, bool on) {
    if (on) state_->seleccionados.add(id);
    else state_->seleccionados.remove(id);
    for (QPushButton* chip : chips_)
        if (chip->property("roleId").toLongLong() == id) {
            const QSignalBlocker block(chip);
            chip->setChecked(on);
        }
}

// Rebuilds the picker from the state without changing the state. For an edit of a user linked to
// employee 7 and a list of 3 and 9, the entries are "Ninguno", 3, 9 and 7, and index 3 becomes
// current.
void UsuarioFormScreen::fillEmpleados() {
    empleado_->clear();
    empleado_->addItem(QStringLiteral("Ninguno"));
    bool vinculadoListado = false;
    for (const Json& e : state_->empleados) {
        const std::optional<qint64> id = usuarios::idDe(fieldOrNull(e, "id"));
        // Ids are stored as qlonglong, the type findData is given below, so the lookup compares
        // like with like.
        empleado_->addItem(usuarios::empleadoEtiqueta(e), id ? QVariant(static_cast<qlonglong>(*id)) : QVariant());
        if (id && state_->empleadoId == id) vinculadoListado = true;
    }
    if (!vinculadoListado && state_->empleadoId && empleadoVinculado_.is_object())
        empleado_->addItem(usuarios::empleadoEtiqueta(empleadoVinculado_),
                           QVariant(static_cast<qlonglong>(*state_->empleadoId)));
    int index = 0;
    // findData gives -1 for an id that is not listed, which the max turns into 0, the "Ninguno"
    // entry.
    if (state_->empleadoId)
        index = std::max(0, empleado_->findData(QVariant(static_cast<qlonglong>(*state_->empleadoId))));
    empleado_->setCurrentIndex(index);
}

void UsuarioFormScreen::buildRolesSelector() {
    // Deletes the old chips at once, so this must not run from a chip's own signal. Qt takes a
    // deleted widget out of its layout.
    qDeleteAll(chips_);
    chips_.clear();
    for (const usuarios::RoleChoice& r : state_->roles) {
        auto* chip = new QPushButton(r.name, chipsHost_);
        chip->setCheckable(true);
        // Set before the signal is connected, so the initial marks do not run toggleRole.
        chip->setChecked(state_->seleccionados.contains(r.id));
        // A role without a name still gets a spoken one from its id, such as "Rol 3".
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

// The one place that turns the three employee flags into what is seen. The loaded flag stays true
// after a later failure, so the notice has to test the failed flag as well.
void UsuarioFormScreen::refreshEmpleados() {
    empleadoStack_->setCurrentIndex(state_->empleadosLoading ? 0 : 1);
    // "No employees" only for a list that was read: a failed read is told by its bar.
    sinEmpleados_->setVisible(state_->empleadosCargados && !state_->empleadosLoading && !state_->empleadosFallidos &&
                              state_->empleados.empty());
    // Saved without the employee list, the form could not keep or change the link.
    setSaveBlocked(state_->empleadosLoading || state_->empleadosFallidos);
}

#include "moc_usuario_form_screen.cpp"
