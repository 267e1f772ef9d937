#pragma once

#include <utility>
#include <vector>

#include <QString>

// The lempira denominations of a cash count, bills then coins, always in this order.
struct Denominacion {
    double valor;
    QString clave;  // "500", "0.50": whole bills without decimals, coins with two
    bool billete;
};
const std::vector<Denominacion>& denominaciones();

// What a money count hands on: the total used (not rounded) and the count of every
// denomination key, all fifteen, in denomination order, zeros included.
struct ContarDineroResult {
    double total = 0.0;
    std::vector<std::pair<QString, qint64>> cantidades;

    // The count held for a key; 0 when it is missing.
    qint64 cantidad(const QString& clave) const;
};

// A typed count: a whole decimal number with an optional sign, else 0 ("2.5", "dos", "").
qint64 leerCantidadConteo(const QString& text);

// An amount typed by a user or received as text, read leniently: "L." and "L" dropped,
// only digits, "," "." "-" kept; with both separators the commas go; with commas only a
// last group of three digits marks thousands, else the comma is the decimal point.
// Anything that still does not read as a number is 0.
double leerDineroTexto(const QString& text);

// "L. " and two decimals with a point, no thousands separator: "L. 1500.00".
QString dineroSimple(double value);
