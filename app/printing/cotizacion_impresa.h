#pragma once

// What the printed CRM quotation shows, read once from the quotation record: every text
// of its blocks, the lines table and the total. The on-screen card and the letter PDF
// both draw this one model, so their texts cannot drift apart. (Not the sale quotation
// of the letter documents, cotizacion_carta.)

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "core/json.h"

namespace cotizacion_impresa {

// The quotation of a read's reply: its `cotizacion` when that is there and not null,
// else the reply itself. Throws JsonReadError (a Spanish text) when that is no object or
// its `detalles` is there, not null and no list.
Json registro(const Json& reply);

// The moment the dates count from: `updated_at`, else `fecha` when that is absent or
// null, read as ISO 8601 and shown in the PC's local zone; invalid when the text is empty
// or does not read.
QDateTime baseDate(const Json& cotizacion);
// The base date as "dd/MM/yyyy"; without one the raw value through fmtDate.
QString dateText(const Json& cotizacion);
// `validez` as a whole number of days (a number, or a text holding one, 0 to 36,500);
// none otherwise.
std::optional<int> validezDias(const Json& cotizacion);
// The base date plus `validez` days when it holds them, else plus 15 days (1,296,000 s);
// without a base date `validez` through fmtDate.
QString dueText(const Json& cotizacion);
// Empty for none or empty text; an ISO 8601 date or date-time as "dd/MM/yyyy" in the
// zone it was written in; anything else as it came.
QString fmtDate(const Json& value);
// The stored `total`: a number as it is, numeric text as its number, else 0. Never added
// up from the lines.
double total(const Json& cotizacion);
// A line's `cantidad` or `precio`: a number, numeric text as its number, else 0.
double lineNumber(const Json& value);
// "3" for a whole quantity, else its shortest decimal text ("2.5").
QString qtyText(double quantity);

struct Fila {
    QString numero;    // from 1
    QString producto;  // `producto`.`nombre`, "-" without one
    QString cantidad;
    QString precio;    // symbol, blank, "#,##0.00"
    QString subtotal;  // cantidad × precio, as precio
};

struct Contenido {
    QString titulo = QStringLiteral("COTIZACIÓN");
    QString fecha;                     // "Fecha: 01/03/2024"
    std::optional<QString> vence;      // "Vence: 16/03/2024", when there is a due text
    QString numero;                    // "Cotización #12"
    std::optional<QString> estado;     // "Estado: Aprobada", when `estado` is there and not null
    std::optional<QString> moneda;     // "Moneda: Dólar (USD) — Predeterminada" (screen label)
    std::optional<QString> monedaPdf;  // "Moneda: Dólar (USD)" (paper label)
    QString cliente;                   // the customer's name, "-" without one
    std::optional<QString> rtn;        // "RTN: …", when not empty
    std::optional<QString> telefono;   // "Teléfono: …", when not empty
    std::vector<Fila> filas;
    QString total;                     // "$ 1,234.50"
    std::optional<QString> notas;      // when not empty
};

// The model of a quotation record (as `registro` gives it).
Contenido contenido(const Json& cotizacion);

}  // namespace cotizacion_impresa
