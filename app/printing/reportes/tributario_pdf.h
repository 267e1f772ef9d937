#pragma once

// The two tax-declaration reports: invoices issued, and purchases and expenses, as
// flowing tables under the company's fiscal identity. Every figure and total is the
// backend's; nothing is summed here.

#include <QByteArray>
#include <QDate>
#include <QString>

#include "core/json.h"

namespace reportes_pdf {

// Empty for a missing or null value, else its text form (12.0 gives "12.0").
QString _s(const Json& value);
// "#,##0.00" of a number, or of a text read as a plain decimal (no comma is converted:
// "1234,50" and "1,234.50" both give "0.00").
QString _fmt(const Json& value);

// Both throw std::runtime_error when a row list is present but no list, or holds a
// row that is no object.
QByteArray _buildVentasFacturasPdf(const Json& reply, const QDate& desde, const QDate& hasta);
QByteArray _buildComprasGastosPdf(const Json& reply, const QDate& desde, const QDate& hasta);

}  // namespace reportes_pdf
