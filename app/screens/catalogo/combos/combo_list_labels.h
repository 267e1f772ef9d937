#pragma once

// The texts the combo list shows for one stored combo record, read from the values as
// received (a discount of 15 reads "15%", one of 15.0 "15.0%").

#include <QString>

#include "core/json.h"

namespace combo_list_labels {

// Only the boolean true and the text "1" count as on ("true" and 1.0 do not).
bool flagOn(const Json& record, const char* key);
// "Activo" or "Inactivo".
QString statusLabel(const Json& record);
// "-" when absent or blank; the text itself when it does not read as a date-time;
// otherwise "dd/MM/yyyy HH:mm" on the PC's clock.
QString _formatDateTime(const Json* value);
// "Desde … hasta …", or "Sin vigencia limitada".
QString _scheduleLabel(const Json& record);
// Every entry of `items` when it is a list, else 0.
int _itemsCount(const Json& record);
// `discount_value` as received, then "%" for a percentage, else preceded by "L ".
QString _discountLabel(const Json& record);
QString _pricingModeLabel(const Json& record, bool allManual);
// "name", "Combo" when absent.
QString nameOf(const Json& record);
// Lower-cased name and description contain the trimmed, lower-cased query.
bool matches(const Json& record, const QString& loweredQuery);
// The integer `id`; none for any other form (the row then has no edit or delete).
std::optional<qint64> idOf(const Json& record);

}  // namespace combo_list_labels
