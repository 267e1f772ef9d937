/*
 * Turns JSON of uncertain shape into maps, lists and numbers, with an empty container or a
 * fallback where nothing fits. Numbers are taken directly when possible, and other values go
 * through their text.
 */
#include "core/loose_values.h"

#include <cmath>

#include "core/json_cast.h"
#include "models/json_readers.h"

namespace loose_values {

namespace {

QString looseText(const Json& value) {
    if (value.is_null()) return QString();
    return json_readers::textForm(value);
}

std::optional<qint64> looseCutReal(double d) {
    // Casting a real outside the qint64 range is undefined, so the limit sits just under 2^63
    // (about 9.22e18). Within it, -2.7 gives -2.
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return std::nullopt;
    return static_cast<qint64>(std::trunc(d));
}

}  // namespace

Json asMap(const Json& value) { return value.is_object() ? normalizeJson(value) : Json::object(); }

Json asMapList(const Json& value) {
    Json out = Json::array();
    if (!value.is_array()) return out;
    for (const Json& e : value)
        if (e.is_object()) out.push_back(normalizeJson(e));
    return out;
}

std::optional<qint64> asIntOrNull(const Json& value) {
    if (value.is_null()) return std::nullopt;
    // Integers are tried first because a double cannot hold every whole number above 2^53.
    if (auto i = json_readers::jsonInteger(value)) return i;
    if (value.is_number()) return looseCutReal(value.get<double>());
    return json_readers::parseInteger(looseText(value));
}

qint64 asInt(const Json& value, qint64 fallback) { return asIntOrNull(value).value_or(fallback); }

double asDouble(const Json& value) {
    if (value.is_number()) return value.get<double>();
    const std::optional<double> d = json_readers::parseDecimal(looseText(value));
    return d && std::isfinite(*d) ? *d : 0.0;
}

}  // namespace loose_values
