#pragma once

#include <QString>

#include "core/json.h"

// How the batch list and the batch sheet write a batch's values.
namespace transferencias {

// The value under `key` in text form, or `fallback` when absent or null.
QString textoO(const Json& object, const char* key, const QString& fallback);
// A date or date-time text as "dd/MM/yyyy"; "-" when absent or unreadable.
QString fechaDMY(const Json& value);
// The `nombre` of an object under `key`, or "-".
QString nombreDe(const Json& object, const char* key);

}  // namespace transferencias
