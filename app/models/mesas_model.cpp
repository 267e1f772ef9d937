/*
 * Reads a table tolerantly from JSON and writes it back with absent values as null; once the input
 * is an object, a field that does not read costs only itself, not the table.
 */
#include "models/mesas_model.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace mesas_model {

Mesa Mesa::fromMap(const Json& json) {
    requireObject(json, "Mesa");
    Mesa m;
    m.id = tolerantInteger(field(json, "id"));
    m.nombre = tolerantText(field(json, "nombre")).value_or(QString());
    m.capacidad = tolerantInteger(field(json, "capacidad"));
    m.estado = tolerantText(field(json, "estado"));
    m.comentarios = tolerantText(field(json, "comentarios"));
    m.sucursalId = tolerantInteger(field(json, "sucursal_id"));
    // The kind is checked here because the object is stored whole: a list or a text under this key
    // leaves none.
    if (const Json* v = field(json, "venta_abierta"); v && v->is_object()) m.ventaAbierta = *v;
    return m;
}

Json Mesa::toMap() const {
    Json out = Json::object();
    out["id"] = toJsonValue(id);
    out["nombre"] = nombre.toStdString();
    out["capacidad"] = toJsonValue(capacidad);
    out["estado"] = toJsonValue(estado);
    out["comentarios"] = toJsonValue(comentarios);
    out["sucursal_id"] = toJsonValue(sucursalId);
    out["venta_abierta"] = ventaAbierta ? *ventaAbierta : Json();
    return out;
}

std::string Mesa::toJson() const { return toMap().dump(); }

QString Mesa::toString() const {
    // All four texts go in one arg call, so a table named "%3" is printed as it is and not
    // replaced by the capacity.
    return QStringLiteral("Mesa(id: %1, nombre: %2, capacidad: %3, estado: %4)")
        .arg(showOptional(id), nombre, showOptional(capacidad), showOptional(estado));
}

}  // namespace mesas_model
