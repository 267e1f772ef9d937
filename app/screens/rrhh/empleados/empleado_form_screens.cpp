/*
 * Builds the employee create and edit forms on top of the record form kit: which fields they have,
 * how a reply becomes form values, how form values become the body that is sent, and the extra
 * widgets for photo, banner and notes. An id selects the edit mode, its absence the create mode.
 * On loading, a reply passes through registroEmpleado to the kit, whose signals then let the
 * screen fill the photo, the user note and the menus. On saving, the kit's values pass through
 * datosEmpleado and EmpleadosService::empleadoForm. The screen and the save callbacks share one
 * EmpleadoFormExtra, which is how a picked photo reaches the body without being a field.
 */
#include "screens/rrhh/empleados/empleado_form_screens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include "core/foto_url.h"
#include "core/http_client.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/rrhh/empleados/empleados_texto.h"
#include "services/empleados_service.h"
#include "utils/image_service.h"
#include "widgets/choice_field.h"
#include "widgets/material_icons.h"
#include "widgets/records/record_familias.h"
#include "widgets/remote_photo.h"
#include "widgets/vinculacion_info_banner.h"

namespace {

// Used twice: as the user field's first note, and by ponerRegistro when the loaded record has no
// linked user.
const QString kSinUsuarioAsignado = QStringLiteral("Solo usuarios sin empleado asignado");

// The trailing text and both nouns are handed to the kit by record_familias::aplicar, before
// formularioEmpleado sets its own error texts over the result.
const RecordNombre kEmpleadoNombre{QStringLiteral("empleado"), QStringLiteral("empleados"), RecordNombre::Masculino,
                                   RecordNombre::Familia::Administracion, QStringLiteral("empleados")};

QString validarEmailEmpleado(const QString& t) {
    // Static, so the pattern is compiled on the first call and reused by later ones.
    static const QRegularExpression email(QStringLiteral("^[^@]+@[^@]+\\.[^@]+"));
    if (!t.isEmpty() && !email.match(t).hasMatch()) return QStringLiteral("Email inválido");
    return {};
}

// Lets an empty text through because being required is a separate matter: "salario_base" is marked
// required on its field, while "comision" may stay empty.
QString validarMontoEmpleado(const QString& t) {
    if (!t.isEmpty() && !EmpleadosService::textoDecimal(t)) return QStringLiteral("Número inválido");
    return {};
}

// A missing key gives a null QString, for which isEmpty() holds just as for an empty text, so
// callers need no separate test for absence.
QString valorTexto(const Json& v, const char* key) {
    const Json* x = json_readers::field(v, key);
    return x ? json_readers::textForm(*x) : QString();
}

// Collects the form's values, plus the picked photo, into the structure that empleadoForm turns
// into the request body. `edicion` must match the mode the fields were built for, because the two
// modes ask for different keys.
EmpleadoFormDatos datosEmpleado(const Json& v, const empleados_screens::EmpleadoFormExtra& extra, bool edicion) {
    EmpleadoFormDatos d;
    d.nombre = valorTexto(v, "nombre");
    d.apellido = valorTexto(v, "apellido");
    d.identidad = valorTexto(v, "identidad");
    // Only the create form has this field; on edit the member keeps its default.
    if (!edicion) d.tipoIdentidad = valorTexto(v, "tipo_identidad");
    d.email = valorTexto(v, "email");
    d.telefono = valorTexto(v, "telefono");
    d.fechaIngreso = valorTexto(v, "fecha_ingreso");
    d.fechaNacimiento = valorTexto(v, "fecha_nacimiento");
    d.direccion = valorTexto(v, "direccion");
    d.salarioBase = valorTexto(v, "salario_base");
    d.comision = valorTexto(v, "comision");
    d.observaciones = valorTexto(v, "observaciones");
    d.sucursalId = valorTexto(v, "sucursal_id");
    // The create form has no state field, so a new employee starts as "Activo".
    d.estado = edicion ? valorTexto(v, "estado") : QStringLiteral("Activo");
    d.usuarioId = valorTexto(v, "usuario_id");
    // Bytes and name go together or not at all. When no photo was picked both members keep their
    // defaults, also on edit, where the stored photo is known only by its path in fotoGuardada.
    if (!extra.fotoBytes.isEmpty() && !extra.fotoNombre.isEmpty()) {
        d.fotoBytes = extra.fotoBytes;
        d.fotoNombre = extra.fotoNombre;
    }
    return d;
}

// `pareja` goes on the first of two neighbouring fields that share a row; the second keeps false.
// "nombre" has it and "apellido" does not, for example.
RecordField campoEmpleado(RecordField::Kind kind, const char* clave, const QString& etiqueta, bool requerido = false,
                          bool pareja = false) {
    RecordField f{kind, clave, etiqueta};
    f.requerido = requerido;
    f.pareja = pareja;
    return f;
}

// Hands the kit a flattened record instead of the raw reply, so that its keys are those of the
// fields in camposEmpleado.
QCoro::Task<Json> obtenerRegistroEmpleado(EmpleadosService& service, qint64 id) {
    auto task = service.obtenerEmpleado(id);
    const Json reply = co_await std::move(task);
    co_return empleados_screens::registroEmpleado(reply);
}

// The fields of both modes, in pairs from the form's width: the create form asks the
// identity's type, the edit form the state; the edit form shows the stored dates.
QList<RecordField> camposEmpleado(bool edicion) {
    using K = RecordField::Kind;
    // The star is added to these labels on the create form. On edit the phone, the address, the
    // dates and the salary stay required without it.
    const QString ast = edicion ? QString() : QStringLiteral(" *");
    // Required on create alone. It is also paired there alone, because the identity type follows
    // it only in that mode.
    RecordField identidad = campoEmpleado(K::Text, "identidad", QStringLiteral("Identidad") + ast, !edicion, !edicion);
    if (edicion) identidad.nota = QStringLiteral("Editable para reutilizar perfiles de empleado");
    RecordField tipo = campoEmpleado(K::Choice, "tipo_identidad", QStringLiteral("Tipo de identidad"));
    tipo.opciones = {QStringLiteral("DNI"), QStringLiteral("Pasaporte"), QStringLiteral("RTN")};
    RecordField email = campoEmpleado(K::Text, "email", QStringLiteral("Email"), false, true);
    // The validators return an error text, or an empty QString when the value is acceptable.
    email.validar = &validarEmailEmpleado;
    RecordField ingreso = campoEmpleado(K::Date, "fecha_ingreso", QStringLiteral("Fecha de ingreso") + ast, true, true);
    RecordField nacimiento = campoEmpleado(K::Date, "fecha_nacimiento", QStringLiteral("Fecha de nacimiento") + ast, true);
    // The edit form shows the stored dates read-only; an empty one can still be picked,
    // or the record could never be saved.
    ingreso.fechaSoloVacia = nacimiento.fechaSoloVacia = edicion;
    RecordField salario = campoEmpleado(K::Text, "salario_base", QStringLiteral("Salario base") + ast, true, true);
    salario.validar = &validarMontoEmpleado;
    RecordField comision = campoEmpleado(K::Text, "comision", QStringLiteral("Comisión (Saldo)"));
    comision.validar = &validarMontoEmpleado;
    // Not marked required here: the create form enforces the branch through the precheck in
    // formularioEmpleado. It pairs with the user menu, its next field on create; on edit the state
    // comes between them.
    RecordField sucursal = campoEmpleado(K::Choice, "sucursal_id", edicion ? QStringLiteral("Sucursal") : QStringLiteral("Sucursal *"),
                                         false, !edicion);
    RecordField usuario = campoEmpleado(K::Choice, "usuario_id", QStringLiteral("Usuario vinculado (opcional)"));
    usuario.nota = kSinUsuarioAsignado;
    RecordField estado = campoEmpleado(K::Choice, "estado", QStringLiteral("Estado *"));
    estado.opciones = {QStringLiteral("Activo"), QStringLiteral("Inactivo"), QStringLiteral("Suspendido")};
    // The order matters: a field with `pareja` set counts on its partner being the next one.
    // Inserting a field between "email" and "telefono", say, would pair the wrong two.
    QList<RecordField> campos{campoEmpleado(K::Text, "nombre", QStringLiteral("Nombre *"), true, true),
                              campoEmpleado(K::Text, "apellido", QStringLiteral("Apellido *"), true), identidad};
    if (!edicion) campos << tipo;
    campos << email << campoEmpleado(K::Text, "telefono", QStringLiteral("Teléfono") + ast, true) << ingreso
           << nacimiento << campoEmpleado(K::Text, "direccion", QStringLiteral("Dirección") + ast, true) << salario
           << comision << campoEmpleado(K::Lines, "observaciones", QStringLiteral("Observaciones")) << sucursal;
    if (edicion) campos << estado;
    campos << usuario;
    return campos;
}

}  // namespace

namespace empleados_screens {

// Flattens a reply into the keys the form reads, and writes its values as strings, apart from the
// `tiene_usuario` flag. ponerRegistro later takes `foto`, `usuario_nombre` and `tiene_usuario`
// from the same record, though they are no fields of the form.
Json registroEmpleado(const Json& reply) {
    using empleados_texto::texto;
    if (!reply.is_object()) return reply;  // the kit refuses it: no record to edit
    Json r = Json::object();
    for (const char* key : {"nombre", "apellido", "email", "telefono", "fecha_ingreso", "fecha_nacimiento", "direccion",
                            "salario_base", "comision", "observaciones"})
        r[key] = texto(reply, key).toStdString();
    QString identidad = texto(reply, "identidad");
    if (identidad.isEmpty()) identidad = texto(reply, "dni");
    r["identidad"] = identidad.toStdString();
    const QString estado = texto(reply, "estado");
    r["estado"] = estado.isEmpty() ? "Activo" : estado.toStdString();
    r["foto"] = texto(reply, "foto").toStdString();
    // A `sucursal` object takes precedence: with {"sucursal": {"id": 3}, "sucursal_id": 5} the id
    // 3 is used. The plain key is read only when `sucursal` is missing or no object, and when no
    // id is found the key is left out.
    const Json* sucursal = json_readers::field(reply, "sucursal");
    if (sucursal && sucursal->is_object()) {
        if (const Json* id = json_readers::field(*sucursal, "id")) r["sucursal_id"] = json_readers::textForm(*id).toStdString();
    } else if (const Json* id = json_readers::field(reply, "sucursal_id")) {
        r["sucursal_id"] = json_readers::textForm(*id).toStdString();
    }
    // "" picks "Ninguno": no linked user.
    r["usuario_id"] = "";
    // The name and the flag are written only for a linked user; ponerRegistro reads a missing flag
    // as false. `name` is preferred, with `nombre` used when it is empty.
    const Json* usuario = json_readers::field(reply, "usuario");
    if (usuario && usuario->is_object()) {
        r["usuario_id"] = texto(*usuario, "id").toStdString();
        QString nombre = texto(*usuario, "name");
        if (nombre.isEmpty()) nombre = texto(*usuario, "nombre");
        r["usuario_nombre"] = nombre.toStdString();
        r["tiene_usuario"] = true;
    }
    return r;
}

// The callbacks hold the service by reference, so it must outlive the form. They hold `extra` by
// shared pointer and read it when the save runs, so a photo picked after this configuration was
// built is still sent.
RecordFormConfig formularioEmpleado(EmpleadosService& service, std::optional<qint64> id,
                                    std::shared_ptr<EmpleadoFormExtra> extra) {
    const bool edicion = id.has_value();
    RecordFormConfig c;
    record_familias::aplicar(c, kEmpleadoNombre);
    c.campos = camposEmpleado(edicion);
    // Failures are worded in full (friendlyError): the operations' texts stand alone as its
    // fallbacks, without the colon.
    c.textos.errorCrear = QStringLiteral("Error al crear empleado");
    c.textos.errorActualizar = QStringLiteral("Error al actualizar empleado");
    c.errorCargar = QStringLiteral("Error al cargar empleado");
    c.listas.error = QStringLiteral("Error cargando datos");
    // The mode is captured because friendlyError takes it along with the exception and the
    // fallback.
    c.textos.error = [edicion](const std::exception& e, const QString& fallback) {
        return empleados_texto::friendlyError(e, fallback, edicion);
    };
    if (!edicion) {
        // Gives a message when no branch is chosen and an empty text otherwise. Without it the
        // missing branch would go unnoticed here, as the field itself is not marked required.
        c.guardado.precheck = [](const Json& v) {
            return valorTexto(v, "sucursal_id").isEmpty() ? QStringLiteral("Selecciona una sucursal") : QString();
        };
    }
    c.obtener = [&service](qint64 id) { return obtenerRegistroEmpleado(service, id); };
    // The edit form names its employee, so that the users offered include the linked one.
    c.listas.leer = [&service, id] { return service.obtenerTablasForaneas(id); };
    // Both flags say "create" and must agree: the first decides what datosEmpleado fills in, the
    // second is passed to empleadoForm for the same data.
    c.guardado.crear = [&service, extra](Json v) {
        return service.agregarEmpleado(EmpleadosService::empleadoForm(datosEmpleado(v, *extra, false), false));
    };
    c.guardado.actualizar = [&service, extra](qint64 id, Json v) {
        return service.editarEmpleado(id, EmpleadosService::empleadoForm(datosEmpleado(v, *extra, true), true));
    };
    return c;
}

}  // namespace empleados_screens

// The base class is initialised before the members, so `extra` is copied into the configuration
// first and moved into extra_ afterwards. Both then point to the same object.
EmpleadoFormScreen::EmpleadoFormScreen(EmpleadosService& service, std::optional<qint64> id,
                                       std::shared_ptr<empleados_screens::EmpleadoFormExtra> extra, QWidget* parent)
    : RecordFormScreen(empleados_screens::formularioEmpleado(service, id, extra), id, parent),
      service_(service),
      extra_(std::move(extra)),
      images_(std::make_unique<ImageService>()),
      edicion_(id.has_value()) {
    auto* banner = new VinculacionInfoBanner(edicion_ ? QStringLiteral("editar_empleado") : QStringLiteral("crear_empleado"));
    // The anchor is a field's key and has to exist in the mode: "estado" is a field of the edit
    // form alone.
    insertarDespues(edicion_ ? "estado" : "usuario_id", banner);
    if (edicion_) {
        sinUsuarios_ = new QLabel(QStringLiteral("No hay usuarios disponibles. Crea el usuario desde el módulo de "
                                                 "Usuarios y regresa a vincularlo."));
        sinUsuarios_->setWordWrap(true);
        sinUsuarios_->setStyleSheet(QStringLiteral("color: #E65100;"));
        // Stays hidden until ponerOpciones knows that there is no user to offer.
        sinUsuarios_->hide();
        insertarDespues("usuario_id", sinUsuarios_);
    }
    auto* fotoRow = new QWidget();
    auto* fl = new QHBoxLayout(fotoRow);
    fl->setContentsMargins(0, 0, 0, 0);
    fotoButton_ = new QPushButton(MaterialIcons::icon(QStringLiteral("photo"), palette().color(QPalette::ButtonText), 18),
                                  QStringLiteral("Seleccionar foto"), fotoRow);
    fotoButton_->setAccessibleName(QStringLiteral("Seleccionar foto"));
    // Keeps the Enter key from pressing this button when the form sits inside a dialog.
    fotoButton_->setAutoDefault(false);
    fotoNombre_ = new QLabel(fotoRow);
    // File names are shown literally; by default a QLabel would render a name containing markup as
    // rich text.
    fotoNombre_->setTextFormat(Qt::PlainText);
    fotoNombre_->setAccessibleName(QStringLiteral("Foto seleccionada"));
    fl->addWidget(fotoButton_);
    fl->addWidget(fotoNombre_, 1);
    insertarDespues("usuario_id", fotoRow);
    if (edicion_) {
        foto_ = new RemotePhoto(QSize(0, 150), RemotePhoto::Fit::Cover, 8);
        foto_->label()->setAccessibleName(QStringLiteral("Foto del empleado"));
        foto_->clear();
        insertarDespues("usuario_id", foto_);
    }
    // The returned task is dropped. The coroutine carries on by itself and checks through its
    // QPointer whether the screen still exists.
    connect(fotoButton_, &QPushButton::clicked, this, [this] { _seleccionarImagen(); });
    connect(this, &RecordFormScreen::registroCargado, this, [this](const Json& r) { ponerRegistro(r); });
    connect(this, &RecordFormScreen::opcionesCargadas, this, [this](const Json& t) { ponerOpciones(t); });
}

// Defined here, where ImageService is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
EmpleadoFormScreen::~EmpleadoFormScreen() = default;

// Copies what the record says beyond its fields into extra_, then updates the user note and, on
// edit, the photo.
void EmpleadoFormScreen::ponerRegistro(const Json& record) {
    extra_->fotoGuardada = empleados_texto::texto(record, "foto");
    extra_->usuarioNombre = empleados_texto::texto(record, "usuario_nombre");
    const Json* tiene = json_readers::field(record, "tiene_usuario");
    // The type is tested first because get<bool>() throws on a value that is no boolean. A missing
    // or non-boolean flag counts as no linked user.
    extra_->tieneUsuario = tiene && tiene->is_boolean() && tiene->get<bool>();
    if (QLabel* n = nota("usuario_id"))
        n->setText(extra_->tieneUsuario ? QStringLiteral("Actualmente vinculado: ") + extra_->usuarioNombre
                                        : kSinUsuarioAsignado);
    // A photo picked meanwhile stays in front.
    if (!foto_ || !extra_->fotoBytes.isEmpty()) return;
    if (extra_->fotoGuardada.isEmpty()) foto_->clear();
    else foto_->load(service_.client(), fotoUrl(service_.client().baseUrl(), extra_->fotoGuardada));
}

// Fills the branch and user menus from the lookup tables; a menu the form does not have is
// skipped.
void EmpleadoFormScreen::ponerOpciones(const Json& tablas) {
    if (ChoiceField* s = choice("sucursal_id"))
        s->setEntries(empleados_texto::entradasSucursales(empleados_texto::listaDe(tablas, "sucursales", false)));
    const Json usuarios = empleados_texto::usuariosDe(tablas);
    QList<ChoiceField::Entry> entradas;
    // The empty value matches the "" that registroEmpleado stores for an employee without a user,
    // so such a record selects this entry. Choosing it on edit leaves "usuario_id" empty.
    if (edicion_) entradas.append({QStringLiteral("Ninguno"), ""});
    entradas += empleados_texto::entradasUsuarios(usuarios);
    if (ChoiceField* u = choice("usuario_id")) u->setEntries(entradas);
    // The hint needs both an empty list and no linked user. It relies on tieneUsuario, which is
    // false until ponerRegistro has taken in a record.
    if (sinUsuarios_) sinUsuarios_->setVisible(usuarios.empty() && !extra_->tieneUsuario);
}

QCoro::Task<void> EmpleadoFormScreen::_seleccionarImagen() {
    // The screen may be closed while the picker is open. After the co_await, `self` is tested
    // before members are touched, in the catch blocks too.
    QPointer<EmpleadoFormScreen> self(this);
    const QString prefix = QStringLiteral("Error al cargar imagen: ");
    try {
        auto task = images_->pickImageFromFile();
        std::optional<ImageData> img = co_await std::move(task);
        // No image leaves the earlier photo and its name as they were.
        if (!self || !img) co_return;
        // The save callbacks read these two from the shared object, and datosEmpleado sends the
        // photo only when both are filled.
        extra_->fotoBytes = img->bytes;
        extra_->fotoNombre = img->name;
        // Cutting in the middle at 280 px keeps the start of the name and its extension visible;
        // the tooltip has the whole name.
        fotoNombre_->setText(fotoNombre_->fontMetrics().elidedText(img->name, Qt::ElideMiddle, 280));
        fotoNombre_->setToolTip(img->name);
        fotoNombre_->setAccessibleDescription(fotoNombre_->text());
        // The preview exists on the edit form alone.
        if (foto_) foto_->showBytes(img->bytes);
        ToastService::show(this, QStringLiteral("Imagen cargada: ") + QString::number(img->sizeInKB(), 'f', 2) +
                                     QStringLiteral(" KB"), false, true);
        // Emitted last, and only on success, so a listener finds the bytes, the name and the label
        // already updated.
        emit fotoElegida();
    } catch (const UnsupportedOperationError& e) {
        // A video: the service's own refusal; the earlier photo stays.
        if (self) ToastService::show(this, prefix + e.message(), true);
    } catch (const std::exception& e) {
        if (self) ToastService::show(this, prefix + imageErrorText(e), true);
    }
}

// Each screen gets an EmpleadoFormExtra of its own, so a photo picked in one form cannot reach
// another.
CrearEmpleadoScreen::CrearEmpleadoScreen(EmpleadosService& service, QWidget* parent)
    : EmpleadoFormScreen(service, std::nullopt, std::make_shared<empleados_screens::EmpleadoFormExtra>(), parent) {}

EditarEmpleadoScreen::EditarEmpleadoScreen(EmpleadosService& service, qint64 id, QWidget* parent)
    : EmpleadoFormScreen(service, id, std::make_shared<empleados_screens::EmpleadoFormExtra>(), parent) {}

#include "moc_empleado_form_screens.cpp"
