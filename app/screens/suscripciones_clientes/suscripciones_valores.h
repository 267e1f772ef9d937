#pragma once

#include <optional>

#include <QColor>
#include <QDate>
#include <QString>

#include "core/json.h"
#include "core/loose_values.h"

// How the customer-subscriptions screen reads the loosely typed rows of its backend:
// numbers that may come as texts or reals, dates with or without a time part, states
// in any letter case. One set shared by both tabs and the dialogs.
namespace suscripciones_valores {

// The loose readers every screen of this kind shares.
using loose_values::asDouble;
using loose_values::asInt;
using loose_values::asIntOrNull;
using loose_values::asMap;
using loose_values::asMapList;
// The value's text trimmed, cut to its first 10 characters; empty for none.
QString asDate(const Json& value);
// "dd/MM/yyyy" of a date text, "-" when empty, the text itself when it is no date.
QString displayDate(const Json& value);
QString fmtDate(const QDate& date);
// "#,##0.00" with en_US separators.
QString fmtMoney(const Json& value);
// The chip colour of a subscription state, compared without regard to case.
QColor estadoColor(const QString& estado);

// The text of `object[key]`, or `fallback` when the key is missing or null.
QString texto(const Json& object, const char* key, const QString& fallback = {});
// `object[outer][inner]` as text, or `fallback`.
QString textoAnidado(const Json& object, const char* outer, const char* inner, const QString& fallback = {});
// The amount of a subscription: its custom amount when present, else its plan's price.
Json montoDe(const Json& suscripcion);
// A typed amount: trimmed, every "," as "."; none when it does not read.
std::optional<double> leerMonto(const QString& text);

}  // namespace suscripciones_valores
