/*
 * Reads loosely typed JSON into numbers and text, falling back to 0, an empty text or a null
 * value, and formats amounts by way of whole cents.
 */
#include "documents/document_values.h"

#include <cmath>

#include "documents/cents.h"
#include "models/json_readers.h"

namespace docval {

double lenientNumber(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto v = json_readers::parseDecimal(t);
    return v ? *v : 0.0;
}

double lenientNumber(const Json& value) {
    if (value.is_number()) {
        const double v = value.get<double>();
        return std::isfinite(v) ? v : 0.0;
    }
    if (value.is_string()) return lenientNumber(QString::fromStdString(value.get_ref<const std::string&>()));
    return 0.0;
}

QString textOf(const Json& value) {
    if (value.is_null()) return QString();
    return json_readers::textForm(value);
}

const Json& at(const Json& map, const char* key) {
    // Lives past the call, because a reference to it is returned; a found value is likewise a
    // reference into `map`.
    static const Json kNull;
    if (!map.is_object()) return kNull;
    const auto it = map.find(key);
    return it == map.end() ? kNull : *it;
}

QString fixed2(double amount) {
    const std::int64_t c = cents::toCents(amount).value_or(0);
    // Negating as unsigned also holds for the lowest int64, whose positive does not fit. For -5
    // cents, `mag` is 5 and the result "-0.05".
    const std::uint64_t mag = c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    QString out = QString::number(mag / 100) + QLatin1Char('.') +
                  QString::number(mag % 100).rightJustified(2, QLatin1Char('0'));
    if (c < 0) out.prepend(QLatin1Char('-'));
    return out;
}

}  // namespace docval
