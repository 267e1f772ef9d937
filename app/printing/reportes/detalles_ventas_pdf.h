#pragma once

// The sales-details report as a PDF: three figures, the payments by method as a pie
// with its legend, the ten best customers and a footer.

#include <vector>

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QLineF>
#include <QPolygonF>
#include <QString>

#include "core/json.h"
#include "printing/reportes/reporte_pdf_kit.h"

namespace reportes_pdf {

struct _MetodoPagoTotal {
    QString metodo;
    double total = 0;
};

struct _TopClienteRow {
    QString cliente;
    qint64 cantidadVentas = 0;
    double totalVendido = 0;
};

// The reply as the document reads it; methods sorted by amount, largest first.
struct DetallesVentasDatos {
    double totalVentas = 0;
    qint64 cantidadVentas = 0;
    std::vector<_MetodoPagoTotal> metodos;
    std::vector<_TopClienteRow> clientes;  // the reply's order, all of them
    double totalCobrado = 0;
};
DetallesVentasDatos leerDetallesVentas(const Json& reply);

std::vector<QColor> _classicReportPalette();
std::vector<QColor> _repeatPalette(const std::vector<QColor>& base, int count);
std::vector<QColor> _buildChartPalette(int count, const QColor& primary, const QColor& secondary, const QColor& tertiary);
QColor _hsvToPdfColor(double hue);
// The chart's colours: at least six, the classic set repeated or the company's colours
// followed by generated hues.
std::vector<QColor> chartPalette(int metodos, bool classic);

// A wedge of the pie in page coordinates (y down) of a `side`-point square: the filled
// polygon (centre first) and the white separator drawn after it.
struct PieWedge {
    QPolygonF polygon;
    QColor color;
    QLineF separator;
};
std::vector<PieWedge> pieWedges(const std::vector<_MetodoPagoTotal>& metodos, const std::vector<QColor>& palette,
                                double side = 170);

// "Efectivo  (75%)".
QString legendText(const _MetodoPagoTotal& metodo, double totalCobrado);

// The document's bytes; throws std::runtime_error when the PDF cannot be written.
QByteArray buildDetallesVentasPdf(const Json& reply, const QDate& desde, const QDate& hasta, bool classicColors,
                                  const Clock& now = {});

}  // namespace reportes_pdf
