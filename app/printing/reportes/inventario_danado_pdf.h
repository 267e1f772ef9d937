#pragma once

// The damaged-stock report: the display rules its screen and its PDF share, and the PDF
// itself (Letter landscape, the summary boxes and the records' table over as many pages
// as they need).

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include "core/json.h"

namespace reportes_pdf {

// The value's text read as a decimal number with exactly two decimals: 7 -> "7.00";
// absent or unreadable ("abc", "nan", "1e999") -> "0.00".
QString danadoNumero(const Json& value);
// `created_at` as "dd/MM/yyyy" taken from the characters of "yyyy-MM-dd…"; a text shorter
// than 10 characters stays as sent, an absent one is empty.
QString danadoFecha(const Json& value);
// The summary's `total_registros` as sent, "0" when absent.
QString danadoRegistros(const Json& resumen);
// "Todos los proveedores" for "all"; else the trimmed name of the first listed supplier
// with that id and a name, else "Proveedor #" and the id.
QString danadoProveedorLabel(const QString& seleccion, const Json& proveedores);
// A row's cells: Fecha, Producto, Proveedor, Sucursal, Cantidad, Etapa, Resultado.
QStringList danadoCeldas(const Json& row);
// The report's column titles, in that order.
QStringList danadoTitulos();

// The PDF of the report; `rows` entries that are no maps are left out.
QByteArray buildInventarioDanadoPdf(const Json& rows, const Json& resumen, const QDate& desde, const QDate& hasta,
                                    const QString& proveedor);

}  // namespace reportes_pdf
