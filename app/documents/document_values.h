#pragma once

// How the sale documents read loosely typed values: numbers sent as numbers or as text
// with a decimal comma, and the text form of any value.

#include <QString>

#include "core/json.h"

namespace docval {

// A number as it is; a text with every "," read as "." and parsed as a decimal number;
// 0 for anything else, for text that does not parse, and for what is not finite
// ("nan", "inf", "1e999").
double lenientNumber(const Json& value);
// The same reading of a text.
double lenientNumber(const QString& text);

// The value's text form: a text itself, an integer its digits, a real its shortest
// form with a decimal part ("7.0", "12.5"), a boolean "true"/"false"; the empty text
// for none (missing or null).
QString textOf(const Json& value);

// The value under `key` of a map, or null when the value is no map or lacks the key.
const Json& at(const Json& map, const char* key);

// The amount in cents (the shared cents rule) written plainly with two decimals:
// 12.5 -> "12.50", -0.125 -> "-0.13"; "0.00" for an amount whose cents do not fit.
QString fixed2(double amount);

}  // namespace docval
