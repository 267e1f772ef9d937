/*
 * Converts an authorised invoice range between JSON and a struct, preferring a usable record over
 * a strict one. Once the input is known to be an object, a text that does not read becomes empty
 * and each count goes through parseInt, which falls back to 0. A count of 0 can therefore mean
 * absent, unreadable or a real zero.
 */
#include "models/cai_model.h"

#include <cmath>
#include <limits>

#include "models/json_readers.h"

using namespace json_readers;

namespace cai_model {

qint64 Cai::parseInt(const Json* value) {
    if (!value || value->is_null()) return 0;
    if (auto i = jsonInteger(*value)) return *i;
    if (value->is_number_float()) {
        const double d = std::trunc(value->get<double>());
        constexpr double lo = static_cast<double>(std::numeric_limits<qint64>::min());
        constexpr double hi = static_cast<double>(std::numeric_limits<qint64>::max());
        // The upper bound is exclusive because the largest qint64 rounds up to 2^63 as a double,
        // and casting that would overflow. NaN fails the comparisons and also gives 0.
        if (!(d >= lo && d < hi)) return 0;
        return static_cast<qint64>(d);
    }
    if (value->is_string()) return parseInteger(textForm(*value)).value_or(0);
    return 0;
}

Cai Cai::fromJson(const Json& json) {
    requireObject(json, "Cai");
    Cai c;
    auto text = [&](const char* key) { return tolerantText(field(json, key)).value_or(QString()); };
    c.id = parseInt(field(json, "id"));
    c.sucursalId = parseInt(field(json, "sucursal_id"));
    c.cai = text("cai");
    c.fechaLimite = text("fecha_limite");
    c.prefijo = text("prefijo");
    c.numeroInicial = parseInt(field(json, "numero_inicial"));
    c.numeroFinal = parseInt(field(json, "numero_final"));
    c.numeroActual = parseInt(field(json, "numero_actual"));
    c.estado = text("estado");
    // The nested object's own id is not read; toJson writes sucursalId in its place.
    if (const Json* s = field(json, "sucursal"); s && s->is_object()) c.nombre = tolerantText(field(*s, "nombre"));
    return c;
}

Json Cai::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["sucursal_id"] = sucursalId;
    out["cai"] = cai.toStdString();
    out["fecha_limite"] = fechaLimite.toStdString();
    out["prefijo"] = prefijo.toStdString();
    out["numero_inicial"] = numeroInicial;
    out["numero_final"] = numeroFinal;
    out["numero_actual"] = numeroActual;
    out["estado"] = estado.toStdString();
    if (nombre) out["sucursal"] = Json{{"id", sucursalId}, {"nombre", nombre->toStdString()}};
    return out;
}

}  // namespace cai_model
