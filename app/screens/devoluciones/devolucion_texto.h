#pragma once

// How the return screens read loosely typed values and word a failure.

#include <exception>
#include <optional>

#include <QString>

#include "core/json.h"

namespace devolucion_texto {

// The text form of a value: a text as is, a number as written; empty for missing or null.
QString texto(const Json& value);
// The text of a member of an object; empty when the value is no object or lacks it.
QString campo(const Json& object, const char* key);
// The part of a date or time stamp before its first "T".
QString fechaCorta(const QString& fecha);
// A typed amount: trimmed, a decimal comma read as a point; none when it does not read.
std::optional<double> real(const QString& text);
// A number of a sale line: a number itself, else its text read as `real`; 0 otherwise.
double numeroVenta(const Json& value);
// The shortest decimal form with at least one decimal place: 3 → "3.0", 2.5 → "2.5".
QString decimalCorto(double value);
// "L. " is not part of it: two decimals, no thousands separator.
QString dosDecimales(double value);

// The text a form shows for a failure: a 422 reply's `message` first, then the failure's
// own text (the server's text chosen by the returns client), else the fallback. The
// client's own wording of a broken connection becomes a plain Spanish sentence.
QString friendlyError(const std::exception& error, const QString& fallback);

}  // namespace devolucion_texto
