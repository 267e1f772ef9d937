/*
 * Turns one combo record into the short texts and flags that the list shows, without changing the
 * record. Lookups mostly go through comboField, so a missing key leads to a fallback text instead
 * of an error. The pricing label also needs to be told whether all items are priced by hand, which
 * the list summary in combo_pricing works out.
 */
#include "screens/catalogo/combos/combo_list_labels.h"

#include "core/date_format.h"
#include "models/json_readers.h"
#include "screens/catalogo/combos/combo_pricing.h"

namespace combo_list_labels {

namespace {
// Null pointer for a missing key or a record that is not an object. A stored JSON null still gives
// a valid pointer, so callers test is_null() themselves. The pointer leads into the record and
// lasts no longer than it.
const Json* comboField(const Json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}
}  // namespace

// Text such as "true" counts as on in any case; an absent, null or unrecognised value counts as
// off.
bool flagOn(const Json& record, const char* key) { return combo_pricing::_toBool(comboField(record, key), false); }

QString statusLabel(const Json& record) {
    return flagOn(record, "is_active") ? QStringLiteral("Activo") : QStringLiteral("Inactivo");
}

QString _formatDateTime(const Json* value) {
    if (!value || value->is_null()) return QStringLiteral("-");
    const QString text = json_readers::textForm(*value);
    if (text.trimmed().isEmpty()) return QStringLiteral("-");
    const auto when = json_readers::parseIsoDateTime(text.trimmed());
    if (!when) return text;
    return backendTimeInHonduras(*when).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString _scheduleLabel(const Json& record) {
    if (!flagOn(record, "is_limited_time")) return QStringLiteral("Sin vigencia limitada");
    return QStringLiteral("Desde ") + _formatDateTime(comboField(record, "starts_at")) + QStringLiteral(" hasta ") +
           _formatDateTime(comboField(record, "ends_at"));
}

// Counts entries that are not objects too, so it can exceed the number of items the pricing
// summary uses.
int _itemsCount(const Json& record) {
    const Json* items = comboField(record, "items");
    return items && items->is_array() ? static_cast<int>(items->size()) : 0;
}

// Any type other than exactly "percentage", even a missing one, is shown as an amount: 50 gives "L
// 50".
QString _discountLabel(const Json& record) {
    const QString value = json_readers::textAt(record, "discount_value");
    if (json_readers::textAt(record, "discount_type") == QLatin1String("percentage")) return value + QStringLiteral("%");
    return QStringLiteral("L ") + value;
}

// With all items manual the discount does not set the price, so it is mentioned only as a base,
// and only when above 0.
QString _pricingModeLabel(const Json& record, bool allManual) {
    if (!allManual) return QStringLiteral("Descuento global: ") + _discountLabel(record);
    if (combo_pricing::lista::_toDouble(comboField(record, "discount_value")) > 0)
        return QStringLiteral("Precio por item con ") + _discountLabel(record) + QStringLiteral(" como base");
    return QStringLiteral("Precio por item ajustado manualmente");
}

QString nameOf(const Json& record) {
    const Json* v = comboField(record, "name");
    return v && !v->is_null() ? json_readers::textForm(*v) : QStringLiteral("Combo");
}

bool matches(const Json& record, const QString& loweredQuery) {
    if (loweredQuery.isEmpty()) return true;
    return json_readers::textAt(record, "name").toLower().contains(loweredQuery) ||
           json_readers::textAt(record, "description").toLower().contains(loweredQuery);
}

std::optional<qint64> idOf(const Json& record) {
    const Json* v = comboField(record, "id");
    return v ? json_readers::jsonInteger(*v) : std::nullopt;
}

}  // namespace combo_list_labels
