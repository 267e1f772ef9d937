/*
 * Turns loosely typed JSON fields into text, decimals and integers, and words a refused request,
 * so that an unreadable number ends as 0 or an empty optional rather than an exception.
 */
#include "screens/insumos/insumos_texto.h"

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/stock/stock_dialog_support.h"

namespace insumos_texto {

QString textoDe(const Json& value) { return json_readers::textOrEmpty(value); }

double decimalDe(const Json& value) {
    if (value.is_number()) return value.get<double>();
    bool ok = false;
    const double d = textoDe(value).trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

std::optional<qint64> enteroDe(const Json& value) {
    if (value.is_number_integer()) return json_readers::jsonInteger(value);
    // Floats, booleans and null stop here, so only integer numbers and strings such as " 12 " can
    // give a value.
    if (!value.is_string()) return std::nullopt;
    bool ok = false;
    const qint64 n = textoDe(value).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

QString rechazo(const InsumosService::Reply& reply) {
    const Json& message = fieldOrNull(reply.data, "message");
    if (message.is_string() && !message.get<std::string>().empty()) return textoDe(message);
    return QStringLiteral("Solicitud rechazada (%1)").arg(reply.status);
}

}  // namespace insumos_texto
