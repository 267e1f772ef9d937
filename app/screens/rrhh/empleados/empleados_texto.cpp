/*
 * Turns employee records and lookup tables, held as JSON, into the strings, colours and menu
 * entries the screens show, and a failed call into one line of text. Member reads go through
 * miembroEmpleado, which folds missing and null into a null pointer; texto builds on it and gives
 * an empty string, so the display functions just test for emptiness before choosing their
 * placeholder. The functions keep no state between calls, so they can be called in any order.
 */
#include "screens/rrhh/empleados/empleados_texto.h"

#include "core/api_error.h"
#include "core/http_client.h"
#include "models/json_readers.h"

namespace empleados_texto {

namespace {

// The pointer aims into `record` itself, so it is good only while that record lives unchanged. A
// value that is not an object has no members here and gives null as well.
const Json* miembroEmpleado(const Json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    const auto it = record.find(key);
    if (it == record.end() || it->is_null()) return nullptr;
    return &*it;
}

// Tries `claves` in order and takes the first text that is not empty: with {"name", "nombre"}, an
// item holding name "" and nombre "Ana" is labelled "Ana". When none has text, the label is
// `sinNombre` plus the id, so id 7 reads "Sucursal 7".
QList<ChoiceField::Entry> entradasDeLista(const Json& lista, const QString& sinNombre,
                                          std::initializer_list<const char*> claves) {
    QList<ChoiceField::Entry> out;
    if (!lista.is_array()) return out;
    for (const Json& item : lista) {
        const QString id = texto(item, "id");
        QString label;
        for (const char* clave : claves) {
            label = texto(item, clave);
            if (!label.isEmpty()) break;
        }
        if (label.isEmpty()) label = sinNombre.isEmpty() ? id : sinNombre + id;
        // The value is stored as a JSON string even when the id came as a number, so a selection
        // has to be compared as text: "7", not 7.
        out.append({label, Json(id.toStdString())});
    }
    return out;
}

}  // namespace

QString texto(const Json& record, const char* key) {
    const Json* v = miembroEmpleado(record, key);
    return v ? json_readers::textForm(*v) : QString();
}

// The trim serves the test alone; the text returned keeps its outer blanks. With no `nombre` and
// apellido "Paz", the result is " Paz".
QString nombreCompleto(const Json& record) {
    QString out = texto(record, "nombre");
    if (miembroEmpleado(record, "apellido")) out += QLatin1Char(' ') + texto(record, "apellido");
    return out.trimmed().isEmpty() ? QStringLiteral("-") : out;
}

QString identidad(const Json& record) {
    QString out = texto(record, "identidad");
    if (out.isEmpty()) out = texto(record, "dni");
    return out.isEmpty() ? QStringLiteral("-") : out;
}

// A branch sent as a bare value, such as an id, is not an object and so gives "-".
QString sucursal(const Json& record) {
    const Json* s = miembroEmpleado(record, "sucursal");
    const QString out = s && s->is_object() ? texto(*s, "nombre") : QString();
    return out.isEmpty() ? QStringLiteral("-") : out;
}

QString oGuion(const Json& record, const char* key) {
    const QString out = texto(record, key);
    return out.isEmpty() ? QStringLiteral("-") : out;
}

QString estado(const Json& record) {
    const QString out = texto(record, "estado");
    return out.isEmpty() ? QStringLiteral("Sin estado") : out;
}

QColor colorEstado(const QString& estado) {
    // Dark enough that the white text reads on them.
    if (estado == QLatin1String("Activo")) return QColor(0x2E, 0x7D, 0x32);
    if (estado == QLatin1String("Inactivo")) return QColor(0x61, 0x61, 0x61);
    if (estado == QLatin1String("Suspendido")) return QColor(0xB2, 0x4A, 0x00);
    return QColor(0x45, 0x5A, 0x64);
}

QList<ChoiceField::Entry> entradasSucursales(const Json& sucursales) {
    return entradasDeLista(sucursales, QStringLiteral("Sucursal "), {"nombre"});
}

QList<ChoiceField::Entry> entradasDepartamentos(const Json& departamentos) {
    return entradasDeLista(departamentos, QStringLiteral("Departamento "), {"nombre"});
}

// Without a prefix, a user who has none of the three names is labelled by the bare id.
QList<ChoiceField::Entry> entradasUsuarios(const Json& usuarios) {
    return entradasDeLista(usuarios, QString(), {"name", "nombre", "nombre_completo"});
}

Json usuariosDe(const Json& tablas) {
    Json out = Json::array();
    const Json* lista = miembroEmpleado(tablas, "usuarios");
    if (!lista || !lista->is_array()) return out;
    for (const Json& item : *lista) {
        if (item.is_object()) {
            out.push_back(item);
        } else {
            // Wraps a bare item in the shape entradasUsuarios reads: "Ana" becomes an entry with
            // id "Ana" and name "Ana".
            const std::string t = json_readers::textForm(item).toStdString();
            out.push_back({{"id", t}, {"name", t}});
        }
    }
    return out;
}

// `estricto` matters just for a value that is present, not null and not a list: null gives an
// empty list in both modes, while "x" throws in one and gives an empty list in the other.
Json listaDe(const Json& tablas, const char* key, bool estricto) {
    const Json* v = miembroEmpleado(tablas, key);
    if (!v) return Json::array();
    if (v->is_array()) return *v;
    if (estricto)
        throw JsonReadError(QStringLiteral("\"%1\" no es una lista (%2)")
                                .arg(QString::fromLatin1(key), json_readers::kindName(*v)));
    return Json::array();
}

// `edicion` tells the two forms apart: `tipo_identidad` and `usuario_id` have a label when
// creating, `estado` when editing. In the other mode these keys come back raw.
QString labelForField(const QString& key, bool edicion) {
    static const QList<QPair<QString, QString>> comunes = {
        {QStringLiteral("nombre"), QStringLiteral("Nombre")},
        {QStringLiteral("apellido"), QStringLiteral("Apellido")},
        {QStringLiteral("identidad"), QStringLiteral("Identidad")},
        {QStringLiteral("dni"), QStringLiteral("Identidad")},
        {QStringLiteral("email"), QStringLiteral("Email")},
        {QStringLiteral("telefono"), QStringLiteral("Teléfono")},
        {QStringLiteral("fecha_ingreso"), QStringLiteral("Fecha de ingreso")},
        {QStringLiteral("fecha_nacimiento"), QStringLiteral("Fecha de nacimiento")},
        {QStringLiteral("direccion"), QStringLiteral("Dirección")},
        {QStringLiteral("salario_base"), QStringLiteral("Salario base")},
        {QStringLiteral("comision"), QStringLiteral("Comisión")},
        {QStringLiteral("observaciones"), QStringLiteral("Observaciones")},
        {QStringLiteral("sucursal_id"), QStringLiteral("Sucursal")},
        {QStringLiteral("foto"), QStringLiteral("Foto")},
    };
    for (const auto& [k, label] : comunes)
        if (k == key) return label;
    if (!edicion && key == QLatin1String("tipo_identidad")) return QStringLiteral("Tipo de identidad");
    if (!edicion && key == QLatin1String("usuario_id")) return QStringLiteral("Usuario");
    if (edicion && key == QLatin1String("estado")) return QStringLiteral("Estado");
    return key;
}

// Works from the most specific text to the least: a field's message, the reply's `message`, then
// the general wording. The error must arrive by reference to the object caught, since a sliced
// copy would fail the cast to HttpError and lose the status and body.
QString friendlyError(const std::exception& error, const QString& fallback, bool edicion) {
    const auto* http = dynamic_cast<const HttpError*>(&error);
    if (!http) {
        const QString own = QString::fromUtf8(error.what());
        return own.trimmed().isEmpty() ? fallback : own;
    }
    if (http->status == 422 && http->body.is_object()) {
        const Json* errors = miembroEmpleado(http->body, "errors");
        if (errors && errors->is_object()) {
            // Takes the first field, in the object's own order, that has a usable message, either
            // the first item of a list or a plain string. For {"email": ["validation.unique"]} the
            // result is "Email: ya está registrado."
            for (auto it = errors->begin(); it != errors->end(); ++it) {
                QString message;
                if (it->is_array() && !it->empty()) message = json_readers::textForm((*it)[0]).trimmed();
                else if (it->is_string()) message = QString::fromStdString(it->get<std::string>()).trimmed();
                // A field with an empty message is passed over, so a later one can still supply
                // the text.
                if (message.isEmpty()) continue;
                const QString label = labelForField(QString::fromStdString(it.key()), edicion);
                if (message == QLatin1String("validation.unique") || message.contains(QLatin1String("unique"), Qt::CaseInsensitive))
                    return label + QStringLiteral(": ya está registrado.");
                return label + QStringLiteral(": ") + message;
            }
        }
        // Reached when no field gave a message, including when `errors` is missing or is not an
        // object.
        const QString message = texto(http->body, "message").trimmed();
        if (!message.isEmpty()) return message;
    }
    return apiErrorMessage(error, fallback);
}

}  // namespace empleados_texto
