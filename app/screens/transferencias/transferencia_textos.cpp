/*
 * Turns JSON fields into display text, with a fallback for missing values. Dates are parsed and
 * moved to Honduras time before they are formatted, so the day shown is the Honduran one.
 */
#include "screens/transferencias/transferencia_textos.h"

#include "core/date_format.h"
#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/stock/stock_dialog_support.h"

namespace transferencias {

QString textoO(const Json& object, const char* key, const QString& fallback) {
    // An empty text is not null, so it stays empty.
    const Json& v = fieldOrNull(object, key);
    return v.is_null() ? fallback : json_readers::textOrEmpty(v);
}

QString fechaDMY(const Json& value) {
    if (!value.is_string()) return QStringLiteral("-");
    return formatDateDMY(backendTimeInHonduras(parseDateTime(json_readers::textOrEmpty(value))));
}

QString nombreDe(const Json& object, const char* key) {
    return textoO(fieldOrNull(object, key), "nombre", QStringLiteral("-"));
}

}  // namespace transferencias
