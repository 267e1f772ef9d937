/*
 * Turns the JSON reply of a sales query into the bytes of a PDF. leerDetallesVentas first reduces
 * the reply to plain figures, with the payment methods sorted and summed; chartPalette then
 * supplies the colours, and buildDetallesVentasPdf writes the blocks from top to bottom into the
 * document that carta_pdf::render hands it. The pie and the legend rows are painted objects
 * registered with that document, drawn from copies of their data. Both pair method i with the same
 * entry of one palette, so d.metodos must keep its order between them.
 */
#include "printing/reportes/detalles_ventas_pdf.h"
#include "core/honduras_clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "core/formatters.h"
#include "models/json_readers.h"
#include "printing/carta_pdf.h"
#include "printing/print_pdf_smart.h"

namespace reportes_pdf {

namespace {

constexpr double kDvPi = std::numbers::pi;
constexpr double kDvPieArea = 180;
constexpr double kDvPieGap = 14;
constexpr double kDvBoxPadding = 10;
constexpr double kDvBoxBorder = 0.6;
constexpr int kDvTopClientes = 10;

// The text of `key` as sent; empty when missing or null.
QString dvText(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? QString() : json_readers::textOrEmpty(*it);
}

// Returns a reference into `reply`, or to one shared null value when the key is missing or `reply`
// is no object, so a reader can be applied without a test first. The reference is valid only while
// `reply` lives.
const Json& dvAt(const Json& reply, const char* key) {
    static const Json none;
    if (!reply.is_object()) return none;
    const auto it = reply.find(key);
    return it == reply.end() ? none : *it;
}

// The point at `angle` (counter-clockwise on the page, 0 to the right) on `radius`.
QPointF dvArcPoint(QPointF centre, double radius, double angle) {
    return {centre.x() + radius * std::cos(angle), centre.y() - radius * std::sin(angle)};
}

// A square of the method's colour, the name with its share and the amount.
struct DvLegendLine {
    QStringList lines;
    QString amount;
    QColor color;
};

}  // namespace

// Payments may come in two shapes: an array of objects with `metodo` and `total`, or one object
// whose keys are the method names. Anything else leaves the list empty. Only the array shape
// replaces a blank name with "Otro".
DetallesVentasDatos leerDetallesVentas(const Json& reply) {
    DetallesVentasDatos d;
    d.totalVentas = _toDouble(dvAt(reply, "total_ventas"));
    d.cantidadVentas = _toInt(dvAt(reply, "cantidad_ventas"));
    const Json& pagos = dvAt(reply, "pagos_por_metodo");
    if (pagos.is_array()) {
        for (const Json& e : pagos) {
            if (!e.is_object()) continue;
            QString nombre = dvText(e, "metodo");
            if (nombre.trimmed().isEmpty()) nombre = QStringLiteral("Otro");
            d.metodos.push_back({nombre, _toDouble(dvAt(e, "total"))});
        }
    } else if (pagos.is_object()) {
        for (auto it = pagos.begin(); it != pagos.end(); ++it)
            d.metodos.push_back({QString::fromStdString(it.key()), _toDouble(it.value())});
    }
    std::stable_sort(d.metodos.begin(), d.metodos.end(),
                     [](const _MetodoPagoTotal& a, const _MetodoPagoTotal& b) { return a.total > b.total; });
    // Clients are not sorted here: the report prints the first kDvTopClientes as they come, so the
    // ranking is the reply's own.
    const Json& top = dvAt(reply, "top_clientes");
    if (top.is_array()) {
        for (const Json& e : top) {
            if (!e.is_object()) continue;
            QString nombre = dvText(e, "cliente");
            if (nombre.trimmed().isEmpty()) nombre = QStringLiteral("Consumidor final");
            d.clientes.push_back({nombre, _toInt(dvAt(e, "cantidad_ventas")), _toDouble(dvAt(e, "total_vendido"))});
        }
    }
    // The collected total is the sum of the methods, not `total_ventas`, so the two cards can
    // differ. The legend's percentages are shares of this sum.
    for (const _MetodoPagoTotal& m : d.metodos) d.totalCobrado += m.total;
    return d;
}

std::vector<QColor> _classicReportPalette() {
    auto rgb = [](int r, int g, int b) { return QColor(r, g, b); };  // _rgb255: opaque
    return {rgb(220, 53, 69), rgb(111, 66, 193), rgb(255, 193, 7), rgb(13, 110, 253), rgb(25, 135, 84), rgb(253, 126, 20)};
}

// Cuts a long base and cycles through a short one: six colours asked for eight give colours 0 to
// 5, then 0 and 1 again. Returning early on an empty base keeps the modulo from dividing by zero.
std::vector<QColor> _repeatPalette(const std::vector<QColor>& base, int count) {
    if (base.empty() || count <= 0) return {};
    if (int(base.size()) >= count) return {base.begin(), base.begin() + count};
    std::vector<QColor> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) out.push_back(base[size_t(i) % base.size()]);
    return out;
}

QColor _hsvToPdfColor(double hue) {
    double h = std::fmod(hue, 360.0);
    if (h < 0) h += 360.0;
    const double c = 0.9 * 0.65;
    const double m = 0.9 - c;
    h /= 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1) r = c, g = x;
    else if (h < 2) r = x, g = c;
    else if (h < 3) g = c, b = x;
    else if (h < 4) g = x, b = c;
    else if (h < 5) r = x, b = c;
    else r = c, b = x;
    return QColor::fromRgbF(float(r + m), float(g + m), float(b + m));
}

// The three given colours are returned even for a smaller count. Generated hues advance by 47
// degrees (0, 47, 94 and so on, 329, then 16); 47 and 360 share no factor, so none of the 202
// possible hues comes twice. A count above 205 still gets 205 colours, so callers must index with
// a modulo.
std::vector<QColor> _buildChartPalette(int count, const QColor& primary, const QColor& secondary, const QColor& tertiary) {
    std::vector<QColor> out{primary, secondary, tertiary};
    for (int i = 0; i <= 201 && int(out.size()) < count; ++i) out.push_back(_hsvToPdfColor((i * 47) % 360));
    return out;
}

std::vector<QColor> chartPalette(int metodos, bool classic) {
    const int size = std::max(metodos, 6);
    if (classic) return _repeatPalette(_classicReportPalette(), size);
    return _buildChartPalette(size, loadPrimaryPdfColor(), loadSecondaryPdfColor(), loadTertiaryPdfColor());
}

// Makes one wedge per method, zero amounts included, so a wedge's index is its method's. The
// result is empty when the total is not above zero; the negated comparison also catches NaN.
std::vector<PieWedge> pieWedges(const std::vector<_MetodoPagoTotal>& metodos, const std::vector<QColor>& palette,
                                double side) {
    std::vector<PieWedge> out;
    double total = 0;
    for (const _MetodoPagoTotal& m : metodos) total += m.total;
    if (!(total > 0) || palette.empty()) return out;
    const QPointF centre(side / 2, side / 2);
    const double r = side / 2 - 1;
    double a = -kDvPi / 2;  // the bottom of the circle
    for (size_t i = 0; i < metodos.size(); ++i) {
        const double sweep = metodos[i].total / total * 2 * kDvPi;
        // Enough chords to keep each at 7.5 degrees (π/24) or less, and at least 8. A quarter of
        // the circle takes 12; subtracting 1e-9 stops a rounding error just above 12 from making
        // it 13.
        const int n = std::max(8, int(std::ceil(std::fabs(sweep) / (kDvPi / 24) - 1e-9)));
        PieWedge w;
        w.color = palette[i % palette.size()];
        w.polygon.reserve(n + 2);
        w.polygon << centre;
        for (int k = 0; k <= n; ++k) w.polygon << dvArcPoint(centre, r, a + sweep * k / n);
        a += sweep;
        // `a` has already advanced, so the separator lies on the wedge's end edge. The last one
        // falls on the edge where the first wedge began, which closes the circle without an extra
        // line.
        w.separator = QLineF(centre, dvArcPoint(centre, r, a));
        out.push_back(std::move(w));
    }
    return out;
}

QString legendText(const _MetodoPagoTotal& metodo, double totalCobrado) {
    // Each share is rounded on its own, so they need not add up to 100: three equal methods print
    // 33% each. A total of zero gives 0 instead of a division by zero.
    const qint64 pct = totalCobrado > 0 ? std::llround(metodo.total / totalCobrado * 100) : 0;
    return metodo.metodo + QStringLiteral("  (") + QString::number(pct) + QStringLiteral("%)");
}

QByteArray buildDetallesVentasPdf(const Json& reply, const QDate& desde, const QDate& hasta, bool classicColors,
                                  const Clock& now) {
    const DetallesVentasDatos d = leerDetallesVentas(reply);
    const std::vector<QColor> palette = chartPalette(int(d.metodos.size()), classicColors);
    const QColor accent = loadSecondaryPdfColor();
    const QString family = reportFamily();
    const QString rango = desde.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                          hasta.toString(QStringLiteral("dd/MM/yyyy"));
    const QDateTime generado = now ? now() : HondurasClock::nowUtc();

    return carta_pdf::render(
        [&](QTextDocument& doc) {
            QTextOption wrap = doc.defaultTextOption();
            wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            doc.setDefaultTextOption(wrap);
            PaintedObjects& objects = PaintedObjects::of(doc);
            QPaintDevice* device = objects.device();
            const double width = carta_pdf::kContentWidth;
            carta_pdf::BlockWriter w(QTextCursor(&doc), width, family);
            w.line(QStringLiteral("Reporte: Detalles de ventas"), reportStyle(16, true, accent));
            w.gap(4);
            w.line(QStringLiteral("Rango: ") + rango, reportStyle(12));
            w.gap(10);
            const double kpiWidth = (width - 20) / 3;
            cards(w,
                  {{QStringLiteral("Cantidad de ventas"), QString::number(d.cantidadVentas), accent},
                   {QStringLiteral("Total vendido (L.)"), Formatters::formatMoney(d.totalVentas), accent},
                   {QStringLiteral("Total cobrado (L.)"), Formatters::formatMoney(d.totalCobrado), accent}},
                  kpiWidth, 10, width);

            w.gap(14);
            sectionTitle(w, QStringLiteral("Pagos por método"), accent);
            w.gap(6);
            // A collected total of zero also takes the text branch, since pieWedges would return
            // nothing and the shares would have no base.
            if (!d.metodos.empty() && d.totalCobrado > 0) {
                // The box: one cell with a grey line, the chart and the legend side by side.
                QTextTableFormat box;
                box.setBorder(carta_pdf::layoutLength(kDvBoxBorder));
                box.setBorderBrush(kLineGrey);
                box.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                box.setBorderCollapse(true);
                box.setCellPadding(carta_pdf::layoutLength(kDvBoxPadding));
                box.setCellSpacing(0);
                box.setMargin(0);
                box.setWidth(QTextLength(QTextLength::FixedLength, carta_pdf::layoutLength(width)));
                QTextTable* table = w.insertTable(1, 1, box);
                const double inner = width - 2 * kDvBoxBorder - 2 * kDvBoxPadding;
                const double legendWidth = inner - kDvPieArea - kDvPieGap;
                carta_pdf::BlockWriter cell = carta_pdf::cellWriter(table, 0, 0, inner, family);
                auto [left, right] = carta_pdf::insertColumns(cell, kDvPieArea, kDvPieGap, legendWidth);

                carta_pdf::BlockWriter pie(left, kDvPieArea, family);
                const std::vector<PieWedge> wedges = pieWedges(d.metodos, palette);
                objects.add(pie, QSizeF(kDvPieArea, kDvPieArea), [wedges](QPainter& p, const QRectF& r) {
                    // Centres the pie in its area with (180 - 170) / 2 = 5 points around it. The
                    // 170 is the default `side` of pieWedges, so the two must change together.
                    const double inset = (kDvPieArea - 170) / 2;
                    p.translate(r.left() + inset, r.top() + inset);
                    for (const PieWedge& wedge : wedges) {
                        // Set again for each wedge, because the separator leaves a white pen that
                        // would outline the next polygon.
                        p.setPen(Qt::NoPen);
                        p.setBrush(wedge.color);
                        p.drawPolygon(wedge.polygon, Qt::WindingFill);
                        p.setPen(QPen(Qt::white, 1.2));
                        p.setBrush(Qt::white);
                        p.drawLine(wedge.separator);
                    }
                });

                carta_pdf::BlockWriter legend(right, legendWidth, family);
                legend.line(QStringLiteral("Distribución"), reportStyle(14, true));
                legend.gap(8);
                const QFont font = reportFont(family, 12);
                const double lh = lineHeight(font, device);
                const QFontMetricsF fm(font, device);
                for (size_t i = 0; i < d.metodos.size(); ++i) {
                    DvLegendLine l;
                    l.amount = QStringLiteral("L. ") + Formatters::formatMoney(d.metodos[i].total);
                    l.color = palette[i % palette.size()];
                    const double amountWidth = fm.horizontalAdvance(l.amount);
                    // A row holds the 10-point square with 8 of gap (the 18), the text, 8 more of
                    // gap and the amount. An amount 60 points wide leaves the text legendWidth -
                    // 86; a very wide one still leaves it 20.
                    const double textWidth = std::max(20.0, legendWidth - 18 - 8 - amountWidth);
                    l.lines = wrapLines(legendText(d.metodos[i], d.totalCobrado), font, device, textWidth, 2);
                    // The square is painted from 2 to 12 points below the row's top, so a lower
                    // row would not contain it.
                    const double height = std::max(12.0, l.lines.size() * lh);
                    objects.add(legend, QSizeF(legendWidth, height), [l, font, lh, textWidth](QPainter& p, const QRectF& r) {
                        p.setPen(Qt::NoPen);
                        p.setBrush(l.color);
                        p.drawRect(QRectF(r.left(), r.top() + 2, 10, 10));
                        for (int k = 0; k < l.lines.size(); ++k)
                            drawLine(p, font, Qt::black, r.left() + 18, r.top() + k * lh, l.lines[k]);
                        // Unless the 20-point minimum applied, this start makes the amount end
                        // exactly at the legend's right edge, so amounts of different widths line
                        // up there.
                        drawLine(p, font, Qt::black, r.left() + 18 + textWidth + 8, r.top(), l.amount);
                    });
                    legend.gap(4);
                }
            } else {
                w.line(QStringLiteral("Sin datos de pagos para el rango seleccionado."), reportStyle(12));
            }

            w.gap(14);
            sectionTitle(w, QStringLiteral("Top 10 clientes"), accent);
            w.gap(6);
            carta_pdf::TableLook look;
            look.headerBackground = accent;
            look.textSize = 12;
            look.collapse = true;
            const std::vector<carta_pdf::Column> columns{
                {QStringLiteral("Cliente"), 0, Qt::AlignLeft, Qt::AlignLeft},
                {QStringLiteral("Ventas"), 60, Qt::AlignHCenter, Qt::AlignHCenter},
                {QStringLiteral("Total vendido"), 110, Qt::AlignRight, Qt::AlignRight}};
            const int shown = std::min<int>(kDvTopClientes, int(d.clientes.size()));
            // Row 0 is the header, so clients start at row 1. Without clients one row is still
            // made, to hold "Sin datos".
            QTextTable* table = carta_pdf::insertItemTable(w, columns, std::max(1, shown), look, width);
            const double clienteWidth = width - 60 - 110 - 2 * look.border * 4 - 2 * look.padding;
            carta_pdf::Style cellStyle = reportStyle(12);
            if (shown == 0) {
                carta_pdf::cellWriter(table, 1, 0, clienteWidth, family).line(QStringLiteral("Sin datos"), cellStyle);
            }
            for (int i = 0; i < shown; ++i) {
                const _TopClienteRow& c = d.clientes[size_t(i)];
                // One style object serves the three cells, so the alignment is set before each
                // write; without this line the second client's name would take the right alignment
                // left by the amount above it.
                cellStyle.align = Qt::AlignLeft;
                carta_pdf::cellWriter(table, i + 1, 0, clienteWidth, family).line(c.cliente, cellStyle);
                cellStyle.align = Qt::AlignHCenter;
                carta_pdf::cellWriter(table, i + 1, 1, 60 - 2 * look.padding, family)
                    .line(QString::number(c.cantidadVentas), cellStyle);
                cellStyle.align = Qt::AlignRight;
                carta_pdf::cellWriter(table, i + 1, 2, 110 - 2 * look.padding, family)
                    .line(Formatters::formatMoney(c.totalVendido), cellStyle);
            }

            pieGenerado(w, width, generado, desde, hasta);
        },
        family, carta_pdf::kMargin);
}

}  // namespace reportes_pdf
