/*
 * Turns the JSON of the roles endpoints into records and back. Role and Permiso share one reader
 * and one writer template, so a change to either template reaches both types. A role's detail is
 * put together from the same readers: the nested role through Role::fromJson, and its two lists
 * through a list template that calls the element type's own fromJson. The record name handed down
 * the calls serves the error texts.
 */
#include "models/roles_permisos_model.h"

#include "models/json_readers.h"

namespace jr = json_readers;

namespace roles_permisos {

// Tries the value as a JSON integer first and falls back to its text, so both 7 and "7" give 7. It
// also checks that `json` is an object, which the record readers below rely on instead of checking
// it themselves.
qint64 readRoleId(const Json& json, const char* record) {
    jr::requireObject(json, record);
    const Json* v = jr::field(json, "id");
    if (!v) throw JsonReadError(QString::fromUtf8(record) + QStringLiteral(": falta el campo \"id\""));
    if (const auto n = jr::jsonInteger(*v)) return *n;
    if (const auto n = jr::parseInteger(jr::textForm(*v))) return *n;
    throw JsonReadError(QString::fromUtf8(record) + QStringLiteral(": el campo \"id\" no es un número entero (%1)")
                            .arg(jr::textForm(*v)));
}

namespace {

// A missing date is none, but one that is present must be text in ISO form. A number or an
// unreadable text fails the record rather than passing as "no date".
std::optional<QDateTime> rolesReadDate(const Json& json, const char* key, const char* record) {
    const Json* v = jr::field(json, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) jr::fail(record, key, QStringLiteral("texto de fecha"), *v);
    const auto parsed = jr::parseIsoDateTime(jr::qstr(v->get<std::string>()));
    if (!parsed) jr::fail(record, key, QStringLiteral("fecha ISO-8601"), *v);
    return parsed;
}

// The id is read first because readRoleId rejects anything but an object before the other fields
// are looked up.
template <class T>
T rolesReadRecord(const Json& json, const char* record) {
    T out;
    out.id = readRoleId(json, record);
    out.nombre = jr::optionalText(json, "nombre", record).value_or(QString());
    out.descripcion = jr::optionalText(json, "descripcion", record);
    out.createdAt = rolesReadDate(json, "created_at", record);
    out.updatedAt = rolesReadDate(json, "updated_at", record);
    return out;
}

// The two dates are left out, so a record written and read back comes without them.
template <class T>
Json rolesWriteRecord(const T& r) {
    Json out = Json::object();
    out["id"] = r.id;
    out["nombre"] = r.nombre.toStdString();
    out["descripcion"] = jr::toJsonValue(r.descripcion);
    return out;
}

// An empty array gives an empty vector, while a missing list fails with a null Json standing in as
// the value to report.
template <class T>
std::vector<T> rolesReadList(const Json& json, const char* key, const char* record) {
    const Json* v = jr::field(json, key);
    if (!v || !v->is_array()) jr::fail(record, key, QStringLiteral("lista"), v ? *v : Json());
    std::vector<T> out;
    out.reserve(v->size());
    for (const Json& entry : *v) {
        // Checked here so that the error names the list and its owner, not the element's own
        // record.
        if (!entry.is_object()) jr::fail(record, key, QStringLiteral("lista de objetos"), entry);
        out.push_back(T::fromJson(entry));
    }
    return out;
}

}  // namespace

Role Role::fromJson(const Json& json) { return rolesReadRecord<Role>(json, "Rol"); }
Json Role::toJson() const { return rolesWriteRecord(*this); }
Permiso Permiso::fromJson(const Json& json) { return rolesReadRecord<Permiso>(json, "Permiso"); }
Json Permiso::toJson() const { return rolesWriteRecord(*this); }

// Only the id is required; a missing name or email becomes an empty string.
UserSimple UserSimple::fromJson(const Json& json) {
    UserSimple u;
    u.id = readRoleId(json, "Usuario");
    u.name = jr::optionalText(json, "name", "Usuario").value_or(QString());
    u.email = jr::optionalText(json, "email", "Usuario").value_or(QString());
    return u;
}

RoleDetail RoleDetail::fromJson(const Json& json) {
    jr::requireObject(json, "Detalle de rol");
    const Json* rol = jr::field(json, "rol");
    if (!rol || !rol->is_object()) jr::fail("Detalle de rol", "rol", QStringLiteral("objeto"), rol ? *rol : Json());
    RoleDetail d;
    d.rol = Role::fromJson(*rol);
    d.permisos = rolesReadList<Permiso>(json, "permisos", "Detalle de rol");
    d.usuarios = rolesReadList<UserSimple>(json, "usuarios", "Detalle de rol");
    return d;
}

}  // namespace roles_permisos
