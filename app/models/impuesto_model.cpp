#include "models/impuesto_model.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace impuesto_model {

Impuesto Impuesto::fromJson(const Json& json) {
    requireObject(json, "Impuesto");
    Impuesto i;
    i.id = tolerantInteger(field(json, "id")).value_or(0);
    i.nombre = tolerantText(field(json, "nombre"));
    i.porcentaje = tolerantReal(firstField(json, {"porcentaje", "tasa", "valor"})).value_or(0.0);
    if (const Json* a = field(json, "activo"); a && a->is_boolean()) i.activo = a->get<bool>();
    return i;
}

Json Impuesto::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    if (nombre) out["nombre"] = nombre->toStdString();
    out["porcentaje"] = porcentaje;
    if (activo) out["activo"] = *activo;
    return out;
}

}  // namespace impuesto_model
