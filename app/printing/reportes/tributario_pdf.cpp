/*
 * Turns a backend reply into the PDF bytes of the two tax reports. Each builder first pulls its
 * row lists out of the reply, which throws on a malformed list before any drawing starts, then
 * reads the totals and the accent colour. It then gives tribRender a callback that writes heading,
 * tables and totals from top to bottom through one BlockWriter. The row lists are pointers into
 * the reply and the callback captures locals by reference; both hold because the callback runs
 * before the builder returns.
 */
#include "printing/reportes/tributario_pdf.h"

#include <stdexcept>
#include <vector>

#include <QTextCursor>
#include <QTextDocument>

#include "core/formatters.h"
#include "models/json_readers.h"
#include "printing/carta_pdf.h"
#include "printing/pdf_fonts.h"
#include "printing/print_pdf_smart.h"
#include "printing/reportes/reporte_pdf_kit.h"

namespace reportes_pdf {

namespace {

constexpr double kTribMargin = 28;
// Tables, total lines and the closing rule all use this width, so their right edges meet.
constexpr double kTribWidth = carta_pdf::kPageWidth - 2 * kTribMargin;  // 556
constexpr double kTribBorder = 0.5;
const QColor kTribLineGrey(189, 189, 189);

// One table column. `key` names the field read from each row, `money` selects both _fmt and right
// alignment, and `weight` is a share relative to the other columns, not points.
struct TribColumn {
    QString header;
    const char* key;
    bool money;
    double weight;
};

// Never fails: a missing key and a non-object both give the shared null, so reads can be chained
// without checks. The result refers into `object`, which must outlive it; `none` is static so that
// its reference stays valid after the return.
const Json& tribAt(const Json& object, const char* key) {
    static const Json none;
    if (!object.is_object()) return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// A map of the reply, empty when missing or no object.
const Json& tribObject(const Json& reply, const char* key) {
    static const Json empty = Json::object();
    const Json& v = tribAt(reply, key);
    return v.is_object() ? v : empty;
}

// A row list of the reply: missing reads as none; anything but a list of objects fails.
std::vector<const Json*> tribRows(const Json& reply, const char* key, const char* what) {
    // The pointers go into the reply's own array, so they stay good only while the reply lives
    // unchanged.
    std::vector<const Json*> out;
    const Json& v = tribAt(reply, key);
    // tribAt gives null for a missing key as well, so an absent list and an explicit null both end
    // here as no rows.
    if (v.is_null()) return out;
    if (!v.is_array()) throw std::runtime_error(QStringLiteral("El reporte trae %1 en un formato inválido.").arg(QLatin1String(what)).toStdString());
    for (const Json& row : v) {
        // One bad row fails the whole report; skipping it would leave the table short of the
        // totals the backend sent.
        if (!row.is_object())
            throw std::runtime_error(QStringLiteral("El reporte trae una fila de %1 inválida.").arg(QLatin1String(what)).toStdString());
        out.push_back(&row);
    }
    return out;
}

// The company name line is written even when empty, while RTN and address take no line at all
// without a value. An invalid date leaves its place in the period blank, since QDate::toString
// then gives an empty text.
void tribHeading(carta_pdf::BlockWriter& w, const Json& reply, const QString& title, const QDate& desde,
                 const QDate& hasta, const QColor& accent) {
    const Json& empresa = tribObject(reply, "empresa");
    w.line(_s(tribAt(empresa, "razon_social")), reportStyle(16, true));
    const QString rtn = _s(tribAt(empresa, "rtn"));
    if (!rtn.isEmpty()) w.line(QStringLiteral("RTN: ") + rtn, reportStyle(10));
    const QString direccion = _s(tribAt(empresa, "direccion"));
    if (!direccion.isEmpty()) w.line(direccion, reportStyle(10));
    w.gap(6);
    w.line(title, reportStyle(12, true, accent));
    w.line(QStringLiteral("Período: ") + desde.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" al ") +
               hasta.toString(QStringLiteral("dd/MM/yyyy")),
           reportStyle(10));
}

// The table at the writer: a header row on the accent colour (printed once, on the
// first page only) and one row per element, widths shared by weight.
void tribTable(carta_pdf::BlockWriter& w, const std::vector<TribColumn>& columns, const std::vector<const Json*>& rows,
               const QColor& accent) {
    // Weights need not add up to anything fixed, because each is divided by their sum. In the
    // sales table they sum to 11.9, so "Fecha" at 1.3 gets 556 * 1.3 / 11.9, about 60.7 points,
    // and "Cliente" at 2.4 about 112.1.
    double weights = 0;
    for (const TribColumn& c : columns) weights += c.weight;
    std::vector<carta_pdf::Column> cols;
    for (const TribColumn& c : columns) {
        const Qt::Alignment align = c.money ? Qt::AlignRight : Qt::AlignLeft;
        cols.push_back({c.header, kTribWidth * c.weight / weights, align, align});
    }
    carta_pdf::TableLook look;
    look.padding = 3;
    look.border = kTribBorder;
    look.borderColor = kTribLineGrey;
    look.headerBackground = accent;
    look.textSize = 8;
    std::vector<QStringList> cells;
    cells.reserve(rows.size());
    for (const Json* row : rows) {
        QStringList line;
        // Cells are added in column order, one for each column even when the row lacks the key, so
        // every row lines up with `cols`.
        for (const TribColumn& col : columns) {
            const Json& v = tribAt(*row, col.key);
            line << (col.money ? _fmt(v) : _s(v));
        }
        cells.push_back(std::move(line));
    }
    PaintedTableOptions options;
    options.repeatHeader = false;
    // The 2 is the body cells' padding above and below; the look's 3 applies at their sides.
    paintedTable(w, cols, cells, look, 2, options);
}

// One list of the expenses report: its title, its table and its total at the right.
void tribSeccion(carta_pdf::BlockWriter& w, const QString& titulo, const std::vector<TribColumn>& columns,
                 const std::vector<const Json*>& rows, const QString& total, const QColor& accent) {
    // `total` arrives as finished text from the caller and is not derived from `rows`, so the
    // title and total lines are written even for an empty list.
    w.line(titulo, reportStyle(11, true, accent));
    w.gap(4);
    tribTable(w, columns, rows, accent);
    w.gap(4);
    w.line(total, reportStyle(10, true, Qt::black, Qt::AlignRight));
}

// Both documents: Helvetica, 28-point margins, text that wraps anywhere it must.
QByteArray tribRender(const std::function<void(carta_pdf::BlockWriter&)>& fill) {
    pdf_fonts::ensureRegistered();
    const QString family = pdf_fonts::helveticaFamily();
    return carta_pdf::render(
        [&](QTextDocument& doc) {
            // The current option is copied and only its wrap mode changed, so the document's other
            // text defaults stay. A long unbroken word then splits inside itself instead of
            // running past the margin.
            QTextOption wrap = doc.defaultTextOption();
            wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            doc.setDefaultTextOption(wrap);
            carta_pdf::BlockWriter w(QTextCursor(&doc), kTribWidth, family);
            fill(w);
        },
        family, kTribMargin);
}

}  // namespace

QString _s(const Json& value) { return json_readers::textOrEmpty(value); }

// Adds no currency sign: the total lines write "L. " themselves, and table cells go without it.
QString _fmt(const Json& value) { return Formatters::formatMoney(value); }

QByteArray _buildVentasFacturasPdf(const Json& reply, const QDate& desde, const QDate& hasta) {
    const std::vector<const Json*> detalle = tribRows(reply, "detalle", "facturas");
    const Json& totales = tribObject(reply, "totales");
    const QColor accent = loadPrimaryPdfColor();
    return tribRender([&](carta_pdf::BlockWriter& w) {
        tribHeading(w, reply, QStringLiteral("Reporte de Ventas (Facturas) para Declaración Tributaria"), desde, hasta, accent);
        w.gap(10);
        tribTable(w,
                  {{QStringLiteral("Fecha"), "fecha", false, 1.3},
                   {QStringLiteral("No. Factura"), "numero_factura", false, 1.6},
                   {QStringLiteral("Cliente"), "cliente", false, 2.4},
                   {QStringLiteral("RTN"), "rtn", false, 1.6},
                   {QStringLiteral("Subtotal"), "subtotal", true, 1.3},
                   {QStringLiteral("Desc."), "descuento", true, 1.2},
                   {QStringLiteral("ISV"), "impuesto", true, 1.2},
                   {QStringLiteral("Total"), "total", true, 1.3}},
                  detalle, accent);
        w.gap(10);
        // Gives the totals the right alignment that reportStyle would otherwise take as its last
        // argument.
        const auto right = [](double size, bool bold = false, QColor color = Qt::black) {
            return reportStyle(size, bold, color, Qt::AlignRight);
        };
        // The count is the backend's, not the size of `detalle`, and goes through _s because _fmt
        // would print two decimals.
        w.line(QStringLiteral("Facturas: ") + _s(tribAt(totales, "cantidad")), right(10));
        w.line(QStringLiteral("Subtotal: L. ") + _fmt(tribAt(totales, "subtotal")), right(10));
        w.line(QStringLiteral("Descuentos: L. ") + _fmt(tribAt(totales, "descuento")), right(10));
        w.line(QStringLiteral("ISV: L. ") + _fmt(tribAt(totales, "impuesto")), right(10));
        w.line(QStringLiteral("Total ventas: L. ") + _fmt(tribAt(totales, "total")), right(12, true, accent));
    });
}

QByteArray _buildComprasGastosPdf(const Json& reply, const QDate& desde, const QDate& hasta) {
    // The two lists are checked separately: a missing one leaves its section without rows, while a
    // malformed one stops the whole report with its name in the message.
    const std::vector<const Json*> compras = tribRows(reply, "compras", "compras");
    const std::vector<const Json*> gastos = tribRows(reply, "gastos", "gastos");
    const Json& totales = tribObject(reply, "totales");
    const QColor accent = loadPrimaryPdfColor();
    return tribRender([&](carta_pdf::BlockWriter& w) {
        tribHeading(w, reply, QStringLiteral("Reporte de Egresos (Compras y Gastos) para Declaración Tributaria"), desde,
                    hasta, accent);
        w.gap(12);
        // These weights sum to 9.6, so "Proveedor" gets 556 * 2.4 / 9.6 = 139 points.
        tribSeccion(w, QStringLiteral("Compras"),
                    {{QStringLiteral("Fecha"), "fecha", false, 1.3},
                     {QStringLiteral("Comprobante"), "comprobante", false, 1.6},
                     {QStringLiteral("Proveedor"), "proveedor", false, 2.4},
                     {QStringLiteral("RTN"), "rtn", false, 1.6},
                     {QStringLiteral("Sucursal"), "sucursal", false, 1.4},
                     {QStringLiteral("Total"), "total", true, 1.3}},
                    compras, QStringLiteral("Total compras: L. ") + _fmt(tribAt(totales, "total_compras")), accent);
        w.gap(12);
        // The sum here is 9.7, so columns with the same weight as in the purchases table come out
        // slightly narrower: "Fecha" gets about 74.5 points against 75.3.
        tribSeccion(w, QStringLiteral("Gastos"),
                    {{QStringLiteral("Fecha"), "fecha", false, 1.3},
                     {QStringLiteral("Comprobante"), "comprobante", false, 1.5},
                     {QStringLiteral("Descripción"), "descripcion", false, 2.6},
                     {QStringLiteral("Proveedor"), "proveedor", false, 1.6},
                     {QStringLiteral("Método"), "metodo_pago", false, 1.4},
                     {QStringLiteral("Total"), "total", true, 1.3}},
                    gastos, QStringLiteral("Total gastos: L. ") + _fmt(tribAt(totales, "total_gastos")), accent);
        // No gap is needed around the rule, as its line is centred in a 16-point band.
        rule(w, accent, kTribWidth);
        // Read from the reply like the section totals, not added up from them.
        w.line(QStringLiteral("Total egresos: L. ") + _fmt(tribAt(totales, "total_egresos")),
               reportStyle(13, true, accent, Qt::AlignRight));
    });
}

}  // namespace reportes_pdf
