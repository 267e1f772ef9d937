/*
 * Reads a product's tax from JSON and writes it back, with activoDe deciding from loosely typed
 * values whether the tax is active.
 */
#include "models/impuesto_model.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace impuesto_model {

bool activoDe(const Json& activo) {
    if (activo.is_null()) return true;
    if (activo.is_boolean()) return activo.get<bool>();
    if (activo.is_number()) return activo.get<double>() != 0.0;
    // Only these exact words switch a tax off: the texts "0.0" and "" count as active, though the
    // number 0.0 does not.
    const QString t = textForm(activo).trimmed().toLower();
    return !(t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no"));
}

Impuesto Impuesto::fromJson(const Json& json) {
    requireObject(json, "Impuesto");
    Impuesto i;
    i.id = tolerantInteger(field(json, "id")).value_or(0);
    i.nombre = tolerantText(field(json, "nombre"));
    // The first key that is not null decides; if its value does not read, the rate is 0 and later
    // keys are not tried.
    i.porcentaje = tolerantReal(firstField(json, {"porcentaje", "tasa", "valor"})).value_or(0.0);
    if (const Json* a = field(json, "activo")) i.activo = activoDe(*a);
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
