/*
 * Reads a payment strictly from JSON and writes it back; `comprobantePath` is touched by neither
 * direction, so it does not survive a round trip.
 */
#include "models/pagos_model.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace pagos_model {

Pago Pago::fromJson(const Json& json) {
    constexpr const char* rec = "Pago";
    requireObject(json, rec);
    Pago p;
    p.metodo = requireText(json, "metodo", rec);
    p.monto = requireNumber(json, "monto", rec);
    // A missing or null amount becomes 0 and is written back as 0, but a text such as "50" throws.
    p.montoEntregado = optionalNumber(json, "monto_entregado", rec).value_or(0.0);
    p.puntos = optionalNumber(json, "puntos", rec);
    p.referencia = optionalText(json, "referencia", rec);
    p.recibo = optionalText(json, "recibo", rec);
    return p;
}

Json Pago::toJson() const {
    Json out = Json::object();
    out["metodo"] = metodo.toStdString();
    out["monto"] = monto;
    out["monto_entregado"] = montoEntregado;
    // With no points the key is left out, while a missing `referencia` or `recibo` is written as
    // null.
    if (puntos) out["puntos"] = *puntos;
    out["referencia"] = toJsonValue(referencia);
    out["recibo"] = toJsonValue(recibo);
    return out;
}

}  // namespace pagos_model
