#pragma once

// How the expense list and the expense detail write an expense's values.

#include <optional>

#include <QDateTime>
#include <QString>

namespace gastos_texto {

// The date part of the ISO form ("2024-05-01" for 2024-05-01T23:30:00Z, with no zone
// conversion); "-" for no date.
QString fecha(const std::optional<QDateTime>& value);
// Two decimals by the shared cents rule, a point and no grouping: 1500.5 -> "1500.50".
QString monto(double value);
// The text itself, "-" for none or an empty text.
QString oGuion(const std::optional<QString>& value);

}  // namespace gastos_texto
