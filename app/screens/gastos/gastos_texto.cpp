/*
 * Display formatters for an expense's values; they hold no state.
 */
#include "screens/gastos/gastos_texto.h"

#include "documents/document_values.h"
#include "models/json_readers.h"

namespace gastos_texto {

QString fecha(const std::optional<QDateTime>& value) {
    // A QDateTime that is present but invalid is also written as "-".
    if (!value || !value->isValid()) return QStringLiteral("-");
    return json_readers::isoText(*value).section(QLatin1Char('T'), 0, 0);
}

QString monto(double value) { return docval::fixed2(value); }

QString oGuion(const std::optional<QString>& value) {
    return value && !value->isEmpty() ? *value : QStringLiteral("-");
}

}  // namespace gastos_texto
