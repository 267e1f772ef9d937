/*
 * Lays out a sale as a letter-size quotation PDF. buildCotizacionPdfCarta waits for the sale to be
 * read and passes the result to buildPdf, which works out currency, totals and savings first and
 * then draws everything inside one render callback: head and item table, amounts box, total in
 * words, note and thanks. Line and total amounts are multiplied by `cur.factor` once, on their way
 * to the page. The printed date and the expiry both start from baseDate, so they count from the
 * same moment.
 */
#include "printing/cotizacion_carta_pdf.h"

#include <stdexcept>

#include <QLocale>
#include <QTextDocument>
#include <QTextTable>

#include "core/date_format.h"
#include "documents/document_print_options.h"
#include "documents/document_values.h"
#include "documents/factura_documento.h"
#include "documents/factura_totals.h"
#include "documents/moneda_carta.h"
#include "printing/carta_pdf.h"
#include "printing/carta_secciones.h"
#include "printing/reportes/reporte_pdf_kit.h"

namespace cotizacion_carta {

namespace {

using carta_pdf::BlockWriter;
using carta_pdf::Style;
using carta_secciones::fcStyle;
using docval::at;
using docval::textOf;

// The validity of a quotation: 15 days.
constexpr qint64 kCotizacionVigenciaSegundos = 1296000;

// Only a null `updated_at` gives way to `fecha`; an empty text there is kept and leaves the
// quotation without a base date.
const Json& cotSourceDate(const Json& venta) {
    const Json& updated = at(venta, "updated_at");
    return updated.is_null() ? at(venta, "fecha") : updated;
}

void cotItemTable(BlockWriter& w, const FacturaDocumento& fd, const Entrada& in, const moneda_carta::Terminos& cur) {
    const std::vector<carta_pdf::Column> cols = carta_secciones::columnasDetalle(in.showCodigoBarra, true);

    std::vector<QStringList> rows;
    for (const Json& d : fd.detalles()) {
        // Shipping lines stay out of the table; the amounts box shows `totals.envio` on a line of
        // its own.
        if (FacturaDocumento::isEnvioLocal(d)) continue;
        const double q = FacturaDocumento::_toDouble(at(d, "cantidad"));
        const double p = FacturaDocumento::_toDouble(at(d, "precio"));
        // The name, then in the smaller detail style the description and the normal price.
        QStringList producto{FacturaDocumento::_getNombreDetalle(d)};
        if (in.showDescripcion) {
            const Json& prod = at(d, "producto");
            // Only a null description of the product leads to the one in `facturable`. An empty
            // one is kept, and then no description is printed.
            const Json& fuente = at(prod, "descripcion").is_null() ? at(at(d, "facturable"), "descripcion")
                                                                   : at(prod, "descripcion");
            const QString desc = FacturaDocumento::_normalizeDescription(fuente);
            if (!desc.isEmpty()) producto << desc;
        }
        const double normal = FacturaDocumento::precioNormalFromProducto(at(d, "producto"));
        // Compared before conversion, so the tolerance means the same in each currency. With a
        // normal price of 100, a price of 90 prints the note and 99.9995 does not; a missing or
        // zero normal price prints none.
        if (normal * cur.factor > 0 && p + 0.001 < normal)
            producto << QStringLiteral("Precio normal: ") + cur.money(normal * cur.factor);
        QStringList row;
        // The cells must follow the order of columnasDetalle, so the same flag decides on the
        // code's heading and its cell.
        if (in.showCodigoBarra) row << carta_secciones::codigoDetalle(d);
        // The name and its details share one cell, parted by newlines. The subtotal is computed
        // from the unrounded price, not from the price text beside it.
        row << producto.join(QLatin1Char('\n')) << FacturaDocumento::_fmtCantidad(q)
            << FacturaDocumento::_fmtMoney(p * cur.factor) << FacturaDocumento::_fmtMoney(q * p * cur.factor);
        rows.push_back(row);
    }
    carta_pdf::TableLook look;
    look.padding = 4;
    look.border = 0.5;
    look.headerBackground = in.accent;
    look.textSize = 9;
    reportes_pdf::PaintedTableOptions options;
    // The index of "Producto", which moves to 1 when the code column stands before it.
    options.detailColumn = in.showCodigoBarra ? 1 : 0;
    options.detailSize = 8;
    // Painted rows: a row never splits over two pages and every page starts with the headings.
    reportes_pdf::paintedTable(w, cols, rows, look, look.padding, options);
}

}  // namespace

QDateTime baseDate(const Json& venta) {
    const QString text = textOf(cotSourceDate(venta)).trimmed();
    if (text.isEmpty()) return {};
    // Reads ISO 8601 with or without milliseconds. Text in another form, such as "01/03/2024",
    // gives an invalid date, which dateText and venceText each handle.
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    return dt.isValid() ? backendTimeInHonduras(dt) : QDateTime();
}

QString dateText(const Json& venta) {
    const QDateTime base = baseDate(venta);
    // Without a base date the raw value goes to _formatDate, so text that is not ISO can still be
    // shown.
    if (!base.isValid()) return FacturaDocumento::_formatDate(cotSourceDate(venta));
    // The C locale keeps the AM/PM marks independent of the PC's language; AP also switches hh to
    // twelve hours, so 14:05 prints as "02:05 PM".
    return QLocale::c().toString(base, QStringLiteral("dd/MM/yyyy hh:mm AP"));
}

QString venceText(const Json& venta) {
    const QDateTime base = baseDate(venta);
    if (!base.isValid()) return QString();
    // 1296000 seconds are 15 x 86400, so a base of 01/03/2024 expires on 16/03/2024. The time of
    // day is carried along but not printed.
    return QLocale::c().toString(base.addSecs(kCotizacionVigenciaSegundos), QStringLiteral("dd/MM/yyyy"));
}

QByteArray buildPdf(const Entrada& in) {
    // Loads the faces before any text is laid out; when that fails the exception leaves from here
    // and no document is started.
    carta_pdf::ensureNotoFaces();
    DocumentPrintOptions options;
    options.posTemplate = in.posTemplate;
    const FacturaDocumento fd(in.record, options);
    const Json& venta = fd.venta();
    // A currency object chosen for this print wins over the sale's own; anything else passed, null
    // included, falls back to the sale's `moneda`.
    const Json moneda = in.moneda.is_object() ? in.moneda : at(venta, "moneda");
    const moneda_carta::Terminos cur = moneda_carta::terminos(moneda, in.tasaBase);
    // With the company's tax mode, as the letter invoice: an inclusive company's prices
    // already hold the tax.
    const FacturaTotals totals = fd._facturaTotals();
    const double ahorro = carta_secciones::ahorroProductos(fd) * cur.factor;
    const QString nota = textOf(at(venta, "notas")).trimmed();

    // The callback holds the locals above by reference, so it has to run before buildPdf returns.
    return carta_pdf::render([&](QTextDocument& doc) {
        BlockWriter w(QTextCursor(&doc), carta_pdf::kContentWidth, carta_pdf::notoFamily());
        auto derecha = [&](BlockWriter& rw) {
            Style title = fcStyle(18, true, Qt::AlignRight);
            title.color = in.accent;
            rw.line(QStringLiteral("COTIZACIÓN"), title);
            rw.gap(8);
            rw.line(QStringLiteral("Fecha: ") + dateText(venta), fcStyle(10, false, Qt::AlignRight));
            rw.line(QStringLiteral("Vence: ") + venceText(venta), fcStyle(10, false, Qt::AlignRight));
            rw.line(QStringLiteral("Moneda: ") + cur.etiqueta, fcStyle(10, false, Qt::AlignRight));
            carta_secciones::vendedorCajero(rw, venta);
        };
        // The false leaves out the company's address and telephone. `derecha` fills the right
        // column before the item table is drawn.
        carta_secciones::cabeceraYDetalle(w, doc, fd, in.logo, false, derecha,
                                          [&](BlockWriter& dw) { cotItemTable(dw, fd, in, cur); });

        std::vector<carta_pdf::AmountLine> lines;
        const double envio = totals.envio * cur.factor;
        const QString sym = QLatin1Char(' ') + cur.simbolo;
        auto money = [](double v) { return FacturaDocumento::_fmtMoney(v); };
        if (envio > 0) lines.push_back({QStringLiteral("Envío:") + sym, money(envio)});
        lines.push_back({QStringLiteral("Subtotal:") + sym, money(totals.subtotal * cur.factor)});
        // Leaving out the ISV line does not change the total: it comes from `totals` and is not
        // added up from the lines shown.
        if (fd.esFactura()) lines.push_back({QStringLiteral("ISV:") + sym, money(totals.isv * cur.factor)});
        if (totals.descuento > 0)
            lines.push_back({QLatin1String(factura_totals::kEtiquetaDescuentoAplicado) + QLatin1Char(':') + sym,
                             QStringLiteral("-") + money(totals.descuento * cur.factor)});
        lines.push_back({QStringLiteral("Total:") + sym, money(totals.total * cur.factor), true});
        // The box is 240 wide with 8 on each side, which leaves 224 for the writer and the amount
        // lines. The three figures have to change together.
        QTextCursor inside = carta_pdf::insertRightBox(w, 240, 8, 0.5);
        BlockWriter box(inside, 240 - 16, w.family());
        carta_pdf::insertAmountLines(box, lines, 240 - 16, carta_pdf::kDefaultSize);

        // Takes the same product as the "Total:" line, so the words and the figure describe one
        // amount. `ahorro` was already converted above.
        carta_secciones::closing(w, totals.total * cur.factor, cur, ahorro);
        if (!nota.isEmpty()) {
            w.gap(8);
            w.line(QStringLiteral("Nota de venta:"));
            w.line(nota);
        }
        w.gap(6);
        w.line(QStringLiteral("¡Gracias por su preferencia!"), fcStyle(10, false, Qt::AlignHCenter));
    });
}

}  // namespace cotizacion_carta

// `ventasService` is held by reference and must outlive the read; `moneda` is taken by value so
// that it can be moved into the request.
QCoro::Task<QByteArray> buildCotizacionPdfCarta(qint64 ventaId, VentasService& ventasService, Json moneda,
                                                bool showCodigoBarra, bool showDescripcion, double tasaBase) {
    QCoro::Task<carta_fuente::Entrada> read = carta_fuente::leer(
        ventaId, ventasService,
        {.moneda = std::move(moneda), .showCodigoBarra = showCodigoBarra, .showDescripcion = showDescripcion,
         .tasaBase = tasaBase});
    // An exception from the read comes out here, before any PDF work, and reaches whoever awaits
    // this task.
    const cotizacion_carta::Entrada in = co_await std::move(read);
    co_return cotizacion_carta::buildPdf(in);
}
