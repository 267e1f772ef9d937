#pragma once

// The 75 mm receipt of a purchase or an expense: one page 75 mm wide with 3 mm margins, its
// height estimated from the record (a page taller than the estimate only when the laid-out
// content needs it), 10 pt Helvetica: the company header, the record's lines, the purchase
// lines or the expense's description, the total or amount, and the footer.

#include <optional>

#include <QByteArray>
#include <QString>

#include "core/json.h"

namespace recibo_registro {

enum class Tipo { Compra, Gasto };

inline constexpr double kAnchoPt = 212.598425;   // 75 mm at 72 points per inch
inline constexpr double kMargenPt = 8.503937;    // 3 mm

// Purchase: 580 + 34 a line of `detalle`. Expense: 520 + 14 a line of 32 characters of
// `descripcion`, from 1 to 5 lines.
double _estimatePosPdfHeightPoints(Tipo tipo, const Json& record);

// A number as it is; a text read with every "," as "."; anything else 0.
double _toDouble(const Json& value);
// "#,##0.00" with en_US separators, by the cents rule.
QString _fmtMoney(double value);
// A whole number without decimals, any other in its shortest form.
QString _fmtCantidad(double value);
// In the PC's local time, "dd/MM/yyyy hh:mm" and AM or PM; a text that is no date as it is.
QString _formatDate(const Json& value);
// A purchase line's name: its product's, its ingredient's, "Producto #<id>", else "Detalle".
QString nombreLinea(const Json& linea);

struct Datos {
    Tipo tipo = Tipo::Compra;
    Json record = Json::object();
    std::optional<Json> empresa;  // the company record, when one was read
    QByteArray logo;              // the logo's image bytes; empty or unreadable: no logo
};

// The whole page; throws std::runtime_error when the PDF cannot be painted.
QByteArray _buildPdf(const Datos& datos);

}  // namespace recibo_registro
