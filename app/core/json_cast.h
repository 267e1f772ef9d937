#pragma once

// Coercion of decoded JSON of any shape into string-keyed maps and plain lists, for
// the services that read loosely shaped replies.

#include <string_view>

#include <QString>

#include "core/json.h"

// The same value with every object, at any depth, rebuilt as a new object with text
// keys; lists are rebuilt element by element; scalars are returned as they are.
// The input is never modified.
Json normalizeJson(const Json& value);

// A string-keyed map (a JSON object). Throws std::invalid_argument with the message
// "Expected a Map, got <type>" for anything else ("Null" for a null value).
Json asStringKeyedMap(const Json& value);

// A new list with the value's elements, or a new empty list for anything but a list.
Json asDynamicList(const Json& value);

// The type name used in coercion errors: "Null", "String", "int", "double", "bool",
// "List<dynamic>" or "Map<String, dynamic>".
QString jsonTypeName(const Json& value);

// The value under `key` of an object; JSON null when the value is no object or lacks the key.
const Json& fieldOrNull(const Json& object, std::string_view key);
