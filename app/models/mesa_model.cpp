/*
 * Turns a table's JSON into a record and back, strictly: the first field of the wrong kind throws,
 * so a half-filled table is never returned.
 */
#include "models/mesa_model.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace mesa_model {

Mesa Mesa::fromJson(const Json& json) {
    constexpr const char* rec = "Mesa";
    requireObject(json, rec);
    Mesa m;
    m.id = requireInteger(json, "id", rec);
    m.nombre = requireText(json, "nombre", rec);
    m.capacidad = requireInteger(json, "capacidad", rec);
    m.estado = requireText(json, "estado", rec);
    // Missing and null both read as none, which toJson writes as null; an empty text stays an
    // empty text.
    m.comentarios = optionalText(json, "comentarios", rec);
    m.sucursalId = requireInteger(json, "sucursal_id", rec);
    return m;
}

Json Mesa::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["nombre"] = nombre.toStdString();
    out["capacidad"] = capacidad;
    out["estado"] = estado.toStdString();
    out["comentarios"] = toJsonValue(comentarios);
    out["sucursal_id"] = sucursalId;
    return out;
}

}  // namespace mesa_model
