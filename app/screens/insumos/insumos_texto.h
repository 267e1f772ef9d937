#pragma once

#include <optional>

#include <QString>

#include "core/json.h"
#include "services/insumos_service.h"

// Readings of a supply row shared by the list and the forms.
namespace insumos_texto {

// The text of a value as it came: a string as is, a number as written, null as empty.
QString textoDe(const Json& value);
// A value turned into text and read as a decimal; 0 when that fails.
double decimalDe(const Json& value);
// A value turned into text and read as an integer ("7" and 7 do; 7.5 and "x" do not).
std::optional<qint64> enteroDe(const Json& value);
// What a refused write (a status outside 200–299) tells the user after `prefix`: the
// reply's `message`, else "Solicitud rechazada (<status>)".
QString rechazo(const InsumosService::Reply& reply);

}  // namespace insumos_texto
