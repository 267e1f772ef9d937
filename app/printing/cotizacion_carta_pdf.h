#pragma once

// The letter-size quotation of one sale: the company, branch and customer, the date
// and its 15-day validity, the products, the converted totals, the words, the savings
// and the sale's note. A table taller than the page goes on under its repeated header.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "printing/carta_fuente.h"

class VentasService;

namespace cotizacion_carta {

// The sale read (record, logo, print template, accent) and the choices of this print;
// the invoice's ISV choice is not read.
using Entrada = carta_fuente::Entrada;

// `updated_at`, else `fecha`, as a local moment; invalid when empty or unparsable.
QDateTime baseDate(const Json& venta);
QString dateText(const Json& venta);     // "dd/MM/yyyy hh:mm AM"
QString venceText(const Json& venta);    // base date + 15 days, "dd/MM/yyyy"

// Throws std::invalid_argument when `venta` is no map, std::runtime_error when the faces
// cannot be loaded.
QByteArray buildPdf(const Entrada& entrada);

}  // namespace cotizacion_carta

QCoro::Task<QByteArray> buildCotizacionPdfCarta(qint64 ventaId, VentasService& ventasService, Json moneda,
                                                bool showCodigoBarra, bool showDescripcion, double tasaBase);
