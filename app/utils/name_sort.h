#pragma once

// The one order by name that the expenses, the supplier register and the customer picker
// share: the text of `nombre`, trimmed and lower-cased, compared by UTF-16 code units
// (never locale-aware, so "álamo" comes after "zeta"). An entry that is not an object, or
// has no `nombre`, has the empty key and comes first.

#include <QString>

#include "core/json.h"

namespace name_sort {

// The sort key of one entry.
QString key(const Json& entry);

// A new list with the entries of `list` in key order (equal keys keep their order); a new
// empty list for anything but a list.
Json sorted(const Json& list);

}  // namespace name_sort
