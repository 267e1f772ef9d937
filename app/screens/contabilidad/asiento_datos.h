#pragma once

// What a journal entry's forms compute, without widgets: its types, the editor's lines
// read from a stored entry, the totals and the save checks on exact decimal units, and
// the body of a save.
//
// An editor line is an object: `cuenta_contable_id` (the account's id as text, or null),
// `debe` and `haber` (JSON numbers: a loaded one keeps its kind, a typed one is a real),
// `descripcion` (text as typed) and, for a line read from the backend, its `id` as
// received.

#include <cstdint>

#include <QString>
#include <QStringList>

#include "core/json.h"

namespace asiento_datos {

// "Apertura", "Ajuste", "Cierre", "Manual", "Automático", in the order offered.
const QStringList& tipos();
// One of the five as it is; anything else (missing included) "Manual".
QString tipoDe(const Json& value);

// No account, 0.0 and 0.0, no note.
Json lineaNueva();

// The lines of a stored entry's `detalles` (none when missing or null): `id` as received,
// the account from `cuenta_contable_id`, else `cuenta.id`, else `cuenta_id` (as text),
// `debe` and `haber` as numbers (0 when missing; a numeric text such as "100.00" as its
// number), the note (empty when missing). An amount of another kind, a `detalles` that is
// no list or a line that is no object throws JsonReadError.
Json lineasGuardadas(const Json& record);

// The record an edit form loads (record_replies::registroEdicion) with its `tipo` one
// of the five and its `detalles` as editor lines, one new line when it has none.
// Throws as lineasGuardadas.
Json registroEditable(const Json& reply);

// The lines' sums in whole cents, each amount taken to cents by the one cents rule, so
// that the totals line and the balance check read the same numbers and binary noise
// decides nothing. `contables` is false when an amount is beyond what billionths hold
// (9e9) or a sum overflows; the sums are then of no use.
struct Totales {
    std::int64_t debe = 0;
    std::int64_t haber = 0;
    bool contables = true;
    double debeAproximado = 0;  // plain sums, shown when the exact ones are not contables
    double haberAproximado = 0;
};
Totales totales(const Json& lineas);
// "Debe: 100.00 | Haber: 100.00" (two decimals, half away from zero).
QString textoTotales(const Totales& t);

inline const QString kMaximoDosDecimales = QStringLiteral("Máximo dos decimales");
// Whether an amount has at most two decimals (what a backend keeping cents stores as sent).
bool enCentavos(double amount);

// The save checks after the date's, in order: "Agrega al menos un detalle", "Selecciona
// una cuenta en cada línea", "Monto fuera de rango" (an amount the totals cannot count),
// "Máximo dos decimales" (an amount with more), "Debe y Haber deben ser mayores a 0",
// "El asiento no está cuadrado (Debe ≠ Haber)" (totals differing by a cent or more);
// empty when the lines may be sent.
QString validar(const Json& lineas);

// The body of a save: `fecha`, `descripcion` (also empty) and `tipo` from the form's
// values, and `detalles`, one object per line: `id` as received (with `conIds`, for the
// lines that have one), `cuenta_contable_id` (the text read as an integer, else null),
// `debe`, `haber`, and `descripcion` trimmed when not blank.
Json cuerpo(const Json& valores, const Json& lineas, bool conIds);

}  // namespace asiento_datos
