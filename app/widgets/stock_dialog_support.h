#pragma once

// Readings and texts shared by the transfer and production dialogs.

#include <exception>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>

#include "core/json.h"

namespace stock_dialog_support {

QString textOf(const Json& value);                    // text form; empty for missing or null
int intFrom(const Json& row, const char* key);        // the text read as an integer; 0 when it is not one
double numberFrom(const Json& row, const char* key);  // the text read as a number; 0 when it is not one

// A typed quantity: trimmed, every comma taken as the decimal point. None when unreadable.
std::optional<double> parseQuantity(const QString& text);

// The shortest exact decimal form, whole numbers with ".0" (10 -> "10.0", 2.5 -> "2.5").
QString plainDecimal(double value);

// "#,##0.##" with the en_US separators.
QString qtyPattern(double value);

// The text of a failed request: the server's `message` when its answer carries one,
// else the client's own message (a raw transport text becomes the fixed connection
// text), else `fallback`; any other failure gives its own text.
QString errorText(const std::exception& error, const QString& fallback);

}  // namespace stock_dialog_support

