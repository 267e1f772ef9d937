#pragma once

#include <optional>

#include <QString>

// How the money and percentage fields of the sale screens read what was typed: the text
// trimmed, every comma made a point, then digits with at most one point and an optional
// leading minus ("10,5" is 10.5, "-5" is -5, ".5" is 0.5). Exponents, a leading plus,
// "inf" and "nan" are no number.
namespace numero_texto {

std::optional<double> leer(const QString& text);

// Like `leer`, and also the program's own written form with thousands grouped by commas
// before a decimal point ("1,500.00" is 1500, "12,345,678.5" is 12345678.5). Without a
// point a comma stays decimal ("2,5" is 2.5).
std::optional<double> leerAgrupado(const QString& text);

// The text with every character that is not a digit dropped ("2.5" gives "25").
QString soloDigitos(const QString& text);

}  // namespace numero_texto
