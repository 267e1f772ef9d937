#pragma once

// Loose readers for screens that take whatever shape the backend sends: maps and lists
// that may be missing, numbers that may come as texts or reals.

#include <optional>

#include "core/json.h"

namespace loose_values {

// A map with text keys (copied); anything else an empty map.
Json asMap(const Json& value);
// The entries of a list that are maps, in order, each copied; anything but a list gives none.
Json asMapList(const Json& value);
// A whole number as it is, another number cut to its whole part, else its text read as a
// whole number ("2.5" reads none); `fallback` when nothing reads.
qint64 asInt(const Json& value, qint64 fallback = 0);
std::optional<qint64> asIntOrNull(const Json& value);
// A number as a real, else its text read as a decimal number, else 0.
double asDouble(const Json& value);

}  // namespace loose_values
