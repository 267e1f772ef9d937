#pragma once

// The free-form data of a balance record as the forms and the view write and read it.

#include <optional>

#include <QString>

#include "core/json.h"

namespace balance_datos {

// The record's `datos` as indented JSON: two spaces a level, one member or element a
// line, ": " between key and value, members in the order received, numbers as received
// (1.0 stays 1.0), letters beyond ASCII as they are; "{}" when `datos` is missing or null.
QString texto(const Json& record);

// The value the trimmed text decodes to, any JSON value ("{}" when the text is blank);
// none when it is no JSON, or nests deeper than any record could.
std::optional<Json> valor(const QString& text);

}  // namespace balance_datos
