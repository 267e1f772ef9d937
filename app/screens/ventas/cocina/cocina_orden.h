#pragma once

// How the kitchen board reads one order as the backend sends it: its id, kitchen
// state and next state, its lines, and the quantity, money and date texts.

#include <optional>
#include <vector>

#include <QColor>
#include <QString>

#include "core/json.h"

namespace cocina {

inline const QString kOrden = QStringLiteral("Orden");
inline const QString kListo = QStringLiteral("Listo para Entrega");
inline const QString kEntregado = QStringLiteral("Entregado");
inline const QString kActivas = QStringLiteral("activas");

// `id`: an integer as it is, another number truncated, a text read as a decimal
// integer; none when absent or unreadable.
std::optional<qint64> ventaId(const Json& orden);
// `estado_cocina` as text; "Orden" when absent or null.
QString estadoDe(const Json& orden);
// The stored `estado_cocina` itself (empty when absent), for the tiles' counts.
QString estadoGuardado(const Json& orden);
// "Orden" → "Listo para Entrega" → "Entregado"; none after that or for another text.
std::optional<QString> siguienteEstado(const QString& estado);
// Orange for "Orden" and unknown states, green for ready, blue-grey for delivered.
QColor colorEstado(const QString& estado);
// "activas" lets through everything but "Entregado"; another filter the equal state.
bool pasaFiltro(const Json& orden, const QString& filtro);

// The lines to cook: `detalles` when a list, its maps only, without combo lines and
// shipping lines.
std::vector<Json> detalleItems(const Json& orden);
// The product's name, else the description, else "Producto".
QString nombreDetalle(const Json& linea);
// `cantidad` to the nearest whole number (halves away from zero); a numeric text reads
// as a number ("2.00" is 2, "2,5" is 3); 0 when unreadable.
long long cantidadDetalle(const Json& linea);

// The customer's name, "Cliente mostrador" without one; the table's name or empty.
QString clienteNombre(const Json& orden);
QString mesaNombre(const Json& orden);
// `notas` as text, trimmed.
QString notas(const Json& orden);

// "L. 1,250.50": a number as it is, a text with its commas read as points, 0 otherwise.
QString fmtMoney(const Json& value);
// "dd/MM hh:mm AM" in Honduras time; "-" for a text that is no date.
QString fmtFecha(const Json& value);

// A value as the text the board shows: texts as they are, numbers and flags written
// out, empty for null or absent.
QString texto(const Json* value);
// true, or a value whose text is "1".
bool flag(const Json* value);

}  // namespace cocina
