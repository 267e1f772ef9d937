#pragma once

// The delivery route sheet: one letter page with the company, the branch, the date and
// the customer's name, telephone and main address, for the driver. The sheet built
// from a sale id and the one the route screen builds from its loaded record share this
// layout, so both print the same page.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <qcoro/qcorotask.h>

#include "core/json.h"

class VentasService;

namespace ruta_delivery {

// `updated_at` as written (no zone conversion), "dd/MM/yyyy hh:mm AM"; unchanged when it
// does not read as a date-time; empty when missing.
QString fechaTexto(const Json& venta);

// The default (else first) entry of `direcciones`, its four parts joined by ", ", empty
// when all are; the customer's `direccion` only without entries.
QString direccion(const Json& cliente);
// One address part: a map's `name`, `nombre` or `direccion`, else its values' texts
// joined by a blank ({"id":5} gives "5"); any other value its text.
QString parte(const Json& value);

// The route screen's card reads the address a little differently: a map part with no
// name shows as its compact JSON ({"id":5}), and an empty result falls back to the
// customer's `direccion`.
QString direccionTarjeta(const Json& cliente);
QString parteTarjeta(const Json& value);

// The page for `record` (with `venta` a map); throws std::invalid_argument otherwise.
QByteArray buildPdf(const Json& record, const QByteArray& logo, const QColor& accent);

}  // namespace ruta_delivery

// Reads the record for `ventaId`, fetches the logo (never failing for it) and builds the page.
QCoro::Task<QByteArray> buildRutaDeliveryPdfCarta(qint64 ventaId, VentasService& ventasService);
