#pragma once

// How the record screens read one value of a loosely typed row: a cell's text at a
// path, the row's id, the active flag and the default flag.

#include <optional>
#include <string_view>

#include <QString>

#include "core/json.h"

namespace record_values {

// The text of the value at a dotted path ("cliente.nombre",
// "direccion.cliente.nombre"): its text form (an empty text stays empty); "-" when a
// step is missing, null or no object, or the value is null.
QString textAtPath(const Json& row, std::string_view path);

// The row's `id`: its text form read as an integer ("7" and 7 give 7; 7.0, "abc", null
// and a missing id give none).
std::optional<qint64> rowId(const Json& row);

// The active rule: the boolean true, the number 1 (1 or 1.0) or the text "1". Anything
// else (false, 0, 2, the text "true", null, a missing value) is inactive.
bool activo(const Json& value);
// The active rule applied to the row's `key` ("activo").
bool activoEn(const Json& row, std::string_view key = "activo");

// A default flag (a currency's `es_predeterminada`): a boolean as it is, a number when it
// is not 0, anything else only when its text is exactly "1" (the text "true" is not).
bool banderaPredeterminada(const Json& value);

// A tax's `activo`: the boolean true or a number equal to 1 (1 or 1.0); anything else,
// the text "1" included, is off.
bool verdaderoOUno(const Json& value);

// How a list shows a date the backend sent as text.
enum class FormatoFecha {
    Dia,      // "31/12/2025"
    DiaHora,  // "31/12/2025 14:30"
    Iso,      // "2025-12-31"
    // As Dia; besides, a text of one or two digits, "/" or "-", one or two digits, "/"
    // or "-" and four digits shows its numbers in the order received, the first two on
    // two digits ("5-1-1990" → "05/01/1990"); any other text as it came, untrimmed.
    DiaONumerica,
};
// The value's text trimmed (null or missing: empty); a text that reads as an ISO 8601
// date or date-time (json_readers::parseIsoDateTime: one with a zone offset taken to
// UTC, any other as written) in the mode's form; any other text trimmed as it came.
QString fechaTexto(const Json& value, FormatoFecha modo);

// A clock time as the forms hold it: an hour and a minute, whole numbers taken without a
// range test ("25:70" stays 25 and 70, so a stored value goes back as it came).
struct HoraMinuto {
    int hora = 0;
    int minuto = 0;
    bool operator==(const HoraMinuto&) const = default;
};
// The value's text (null: none), trimmed, split at ":": at least two parts whose first
// two read as whole numbers give the hour and the minute; further parts (seconds) are
// ignored. Anything else gives none ("0830", "", "  ", "8:xx").
std::optional<HoraMinuto> parseTime(const Json& value);
// The hour and the minute on two digits each, joined by ":" ("08:05").
QString horaTexto(HoraMinuto hora);

}  // namespace record_values
