#pragma once

// The letter-size invoice (or receipt) of one sale, with every amount in the chosen
// currency, flowing over as many letter pages as its item table needs.

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "printing/carta_fuente.h"

class VentasService;

namespace factura_carta {

// The sale read (record, logo, print template, accent) and the choices of this print.
using Entrada = carta_fuente::Entrada;

// Throws std::invalid_argument when `venta` is no map, std::runtime_error when the faces
// cannot be loaded.
QByteArray buildPdf(const Entrada& entrada);

}  // namespace factura_carta

// Reads the print options, the accent colour and the invoice record afresh, fetches the
// logo (never failing for it) and builds the document. Fails with the record's read
// error, a `venta` that is no map, or faces that do not load.
QCoro::Task<QByteArray> buildFacturaCartaPdf(qint64 ventaId, VentasService& ventasService, Json moneda,
                                             bool mostrarPreciosConIsv, bool showCodigoBarra, bool showDescripcion,
                                             double tasaBase);
