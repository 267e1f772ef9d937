/*
 * Describes the branch form to the record form it is built on: fields, texts, and the functions
 * that load, create and update a branch. The screen and the update function share one JSON object
 * through cargado. The registroCargado signal stores the loaded record there, and the update later
 * compares it with the entered values to tell a cleared field from one that was empty all along.
 * The functions hold the service by reference, so it must outlive the form.
 */
#include "screens/sucursales/sucursal_form_screen.h"

#include <utility>

#include <QSet>

#include "core/api_error.h"
#include "models/json_readers.h"
#include "services/sucursales_service.h"

namespace {

// Turns an empty text into none, so an optional field left blank reaches the service as absent and
// not as "".
std::optional<QString> sucFormOpcional(const Json& valores, const char* key) {
    const QString t = json_readers::textAt(valores, key);
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// Follows the validators' convention: the result is the message to show, and an empty one means
// the field is valid. Blanks are not trimmed here.
QString sucFormRequerido(const QString& text, const QString& message) { return text.isEmpty() ? message : QString(); }

}  // namespace

namespace sucursales_screens {

RecordFormConfig formulario(SucursalesService& service, bool editar, std::shared_ptr<Json> cargado) {
    RecordFormConfig c;
    RecordField nombre(RecordField::Kind::Text, "nombre", QStringLiteral("Nombre"));
    RecordField direccion(RecordField::Kind::Lines, "direccion", QStringLiteral("Dirección *"));
    direccion.lineas = 2;
    direccion.validar = [](const QString& t) { return sucFormRequerido(t, QStringLiteral("Ingrese dirección")); };
    RecordField telefono(RecordField::Kind::Text, "telefono", QStringLiteral("Teléfono *"));
    telefono.validar = [](const QString& t) { return sucFormRequerido(t, QStringLiteral("Ingrese teléfono")); };
    RecordField email(RecordField::Kind::Text, "email", QStringLiteral("Email"));
    c.campos = {nombre, direccion, telefono, email};
    c.dosColumnasDesde = SucursalFormScreen::kDosColumnas;
    c.textos.tituloCrear = QStringLiteral("Crear Sucursal");
    c.textos.tituloEditar = QStringLiteral("Editar Sucursal");
    c.textos.guardarEditar = QStringLiteral("Guardar cambios");
    c.textos.guardando = QStringLiteral("Guardando...");
    c.botones.iconoGuardar = QStringLiteral("save");
    c.textos.segundoBoton = QStringLiteral("Volver");
    c.textos.creado = QStringLiteral("Sucursal creada");
    c.textos.exitoNeutralCrear = true;
    c.textos.actualizado = QStringLiteral("Sucursal actualizada");
    c.errorCargar = QStringLiteral("Error cargando sucursal: ");
    // A failed create tells the backend's message alone.
    c.textos.errorCrear = QStringLiteral("No se pudo crear la sucursal");
    c.textos.error = [editar](const std::exception& e, const QString& operacion) {
        // The operation is recognised by its text, so this literal has to match textos.errorCrear
        // above. If the two differ, a failed create falls through to the general form, the
        // operation followed by the error text.
        if (!editar && operacion == QLatin1String("No se pudo crear la sucursal")) return apiErrorMessage(e, operacion);
        return operacion + apiErrorText(e);
    };
    c.rutaLista = QStringLiteral("/sucursales");
    c.volverAtras = true;
    c.guardado.vaALista = true;
    c.obtener = [&service](qint64 id) -> QCoro::Task<Json> {
        auto read = service.obtenerSucursal(id);
        co_return co_await std::move(read);
    };
    c.guardado.crear = [&service](Json v) -> QCoro::Task<Json> {
        auto send = service.crearSucursal(sucFormOpcional(v, "nombre"), json_readers::textAt(v, "direccion"),
                                          json_readers::textAt(v, "telefono"), sucFormOpcional(v, "email"));
        co_return co_await std::move(send);
    };
    // A coroutine lambda's captures live in the lambda object, not in the coroutine frame. service
    // and cargado are used before the await and not after it, so the wait does not depend on that
    // object; keep this order when changing the body.
    c.guardado.actualizar = [&service, cargado](qint64 id, Json v) -> QCoro::Task<Json> {
        const std::optional<QString> nombre = sucFormOpcional(v, "nombre");
        const std::optional<QString> email = sucFormOpcional(v, "email");
        // A stored name or e-mail the user cleared goes as null, so the change is made;
        // one empty before and after stays out.
        QSet<QString> vaciar;
        // A stored "Centro" that is now empty puts nombre into vaciar. A stored value of blanks
        // alone counts as empty and stays out.
        for (const auto& [key, now] : {std::pair{"nombre", &nombre}, std::pair{"email", &email}})
            if (!*now && !json_readers::textAt(*cargado, key).trimmed().isEmpty()) vaciar.insert(QString::fromLatin1(key));
        auto send = service.editarSucursal(id, nombre, json_readers::textAt(v, "direccion"),
                                           json_readers::textAt(v, "telefono"), email, vaciar);
        co_return co_await std::move(send);
    };
    return c;
}

}  // namespace sucursales_screens

// Delegates so that the shared object exists before the base is constructed: formulario needs it
// while the base's arguments are built. It starts as an empty object, so until a record is loaded
// no field counts as cleared.
SucursalFormScreen::SucursalFormScreen(SucursalesService& service, std::optional<qint64> id, QWidget* parent)
    : SucursalFormScreen(service, id, std::make_shared<Json>(Json::object()), parent) {}

SucursalFormScreen::SucursalFormScreen(SucursalesService& service, std::optional<qint64> id,
                                       std::shared_ptr<Json> cargado, QWidget* parent)
    : RecordFormScreen(sucursales_screens::formulario(service, id.has_value(), cargado), id, parent) {
    lineEdit("email")->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // Assigns to the object and not to the pointer, because the update function holds its own copy
    // of the pointer and would miss a replacement.
    connect(this, &RecordFormScreen::registroCargado, this, [cargado](const Json& record) { *cargado = record; });
}

#include "moc_sucursal_form_screen.cpp"
