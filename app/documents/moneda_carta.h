#pragma once

// How the letter documents and their screens read a currency record: the default flag,
// the exchange rate, and the symbol, factor and names an amount is printed with.

#include <QString>

#include "core/json.h"

namespace moneda_carta {

// A boolean as it is; a number is true when it is not 0; anything else only when its
// text is exactly "1" (so the text "true", null and a missing key read as false).
bool esPredeterminada(const Json& moneda);

// Missing gives 1; a number its value; any other value the decimal number its text
// spells with a point (a comma is no decimal point), else 1. A rate of 0 stays 0.
double parseTasa(const Json& tasa);

// The currency's `simbolo` when `moneda` is a map and its symbol, as text, is not empty;
// else "L.".
QString simbolo(const Json& moneda);

// The three ways a currency is named: "-" (or empty, for the editor) for what is no map.
// In a record's view: the `nombre` ("-" without one), " (code)" for a non-empty `codigo`,
// " — Predeterminada" for the default currency ("Dólar (USD) — Predeterminada").
QString etiquetaVista(const Json& moneda);
// In an editor's drop-down: the `nombre`, " (symbol)" for a non-empty `simbolo`,
// " — Predeterminada" for the default currency ("Dólar ($)"); empty for what is no map.
QString etiquetaEditor(const Json& moneda);
// On paper: the view's label without the default mark ("Dólar (USD)").
QString etiquetaPdf(const Json& moneda);

struct Terminos {
    QString simbolo = QStringLiteral("L.");
    double factor = 1;  // chosen rate over the base rate
    QString singular = QStringLiteral("lempira");
    QString plural = QStringLiteral("lempiras");
    QString etiqueta = QStringLiteral("Lempira (HNL)");  // what follows "Moneda: "
    // The symbol, a blank and the money text: "L. 1,234.50".
    QString money(double amount) const;
};

// `moneda` null (or no map) means no currency chosen. The factor is exactly 1 when
// `tasaBase` is 0.
Terminos terminos(const Json& moneda, double tasaBase);

}  // namespace moneda_carta
