/*
 * Rebuilds decoded JSON recursively into fresh objects and lists, and layers the coercions on that
 * copy. They treat a wrong shape differently: the map coercion throws, the list coercion gives an
 * empty list, and the field lookup answers null.
 */
#include "core/json_cast.h"

#include <stdexcept>

Json normalizeJson(const Json& value) {
    if (value.is_object()) {
        Json out = Json::object();
        // Keys are already text in a decoded reply; a repeated key keeps its first
        // place and takes the later value, as a map rebuilt entry by entry would.
        for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = normalizeJson(it.value());
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& item : value) out.push_back(normalizeJson(item));
        return out;
    }
    return value;
}

QString jsonTypeName(const Json& value) {
    // Signed and unsigned integers share one name, while reals keep their own: 7 gives "int" and
    // 7.0 gives "double".
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QStringLiteral("Null");
    case Json::value_t::string:
        return QStringLiteral("String");
    case Json::value_t::boolean:
        return QStringLiteral("bool");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return QStringLiteral("int");
    case Json::value_t::number_float:
        return QStringLiteral("double");
    case Json::value_t::array:
        return QStringLiteral("List<dynamic>");
    case Json::value_t::object:
        return QStringLiteral("Map<String, dynamic>");
    case Json::value_t::binary:
        return QStringLiteral("Uint8List");
    }
    return QStringLiteral("Object");
}

Json asStringKeyedMap(const Json& value) {
    Json normalized = normalizeJson(value);
    if (normalized.is_object()) return normalized;
    // The type comes from the value as received, so a list fails with "Expected a Map, got
    // List<dynamic>".
    throw std::invalid_argument(("Expected a Map, got " + jsonTypeName(value)).toStdString());
}

Json asDynamicList(const Json& value) {
    if (!value.is_array()) return Json::array();
    return normalizeJson(value);
}

// Nothing is copied: the result refers into `object` or to one shared static null. The caller must
// keep `object` alive and unmodified while using it, and must not pass a temporary.
const Json& fieldOrNull(const Json& object, std::string_view key) {
    static const Json kNull;
    if (!object.is_object()) return kNull;
    auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}
