/*
 * Builds the letter-size document of one sale from data already read. buildPdf works out the
 * totals and the currency terms once and then fills the document in order: header and item table,
 * totals box, closing, CAI data and thanks. Amounts stay in the sale's own currency until they are
 * printed, where each is multiplied by cur.factor; a new amount needs the same step. The coroutine
 * at the end does the reading first and then calls buildPdf.
 */
#include "printing/factura_carta_pdf.h"

#include <stdexcept>

#include <QHash>
#include <QImage>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include "documents/document_print_options.h"
#include "documents/document_values.h"
#include "documents/factura_documento.h"
#include "documents/factura_totals.h"
#include "documents/moneda_carta.h"
#include "printing/carta_pdf.h"
#include "printing/carta_secciones.h"
#include "printing/reportes/reporte_pdf_kit.h"

namespace factura_carta {

namespace {

using carta_pdf::BlockWriter;
using carta_pdf::Style;
using carta_secciones::fcStyle;
using docval::at;
using docval::textOf;

// The block beside the header. Only an invoice shows a number; a receipt goes from its title
// straight to the date.
void fcRightBlock(BlockWriter& w, const FacturaDocumento& fd, const moneda_carta::Terminos& cur, const QColor& accent) {
    const Json& venta = fd.venta();
    const bool factura = fd.esFactura();
    Style title = fcStyle(18, true, Qt::AlignRight);
    title.color = accent;
    w.line(factura ? QStringLiteral("FACTURA") : QStringLiteral("RECIBO"), title);
    w.gap(8);
    if (factura) {
        Style numero = fcStyle(carta_pdf::kDefaultSize, true, Qt::AlignRight);
        numero.color = accent;
        w.line(textOf(at(venta, "numero_factura")), numero);
    }
    w.line(QStringLiteral("Fecha: ") + FacturaDocumento::_formatDate(at(venta, "fecha")), fcStyle(10, false, Qt::AlignRight));
    w.line(QStringLiteral("Moneda: ") + cur.etiqueta, fcStyle(10, false, Qt::AlignRight));
    carta_secciones::vendedorCajero(w, venta);
}

void fcItemTable(BlockWriter& w, const FacturaDocumento& fd, const Entrada& in, const moneda_carta::Terminos& cur) {
    // The bar code column is there only when in.showCodigoBarra is set, and the rows below test
    // the same flag, so cells and headings stay lined up.
    const std::vector<carta_pdf::Column> cols = carta_secciones::columnasDetalle(in.showCodigoBarra, false);

    std::vector<QStringList> rows;
    const double factor = cur.factor;
    // A product sold on many lines brings the same description each time: cleaned once.
    QHash<QString, QString> descripciones;
    for (const Json& d : fd.detalles()) {
        // Local shipping gets no row, so a sale with nothing else ends up in the "Sin productos"
        // case below.
        if (FacturaDocumento::isEnvioLocal(d)) continue;
        const double q = FacturaDocumento::_toDouble(at(d, "cantidad"));
        const double p = FacturaDocumento::_toDouble(at(d, "precio"));
        Json productoMap = at(d, "producto");
        // A line without a producto object takes its description from facturable. The normal price
        // further down reads producto alone.
        if (!productoMap.is_object()) productoMap = at(d, "facturable");
        const double u = fd.precioMostrado(d) * factor;

        QStringList partes;
        partes << FacturaDocumento::_getNombreDetalle(d);
        if (in.showDescripcion && productoMap.is_object()) {
            const QString raw = textOf(at(productoMap, "descripcion"));
            auto known = descripciones.constFind(raw);
            if (known == descripciones.constEnd())
                known = descripciones.insert(raw, FacturaDocumento::_normalizeDescription(raw));
            partes << *known;
        }
        const double normal = FacturaDocumento::precioNormalFromProducto(at(d, "producto"));
        // Both prices are compared before conversion, and only the printed one is multiplied by
        // the factor. The 0.001 keeps rounding noise out: with a price of 80, a normal price of
        // 80.0005 is not shown, while 100 is.
        if (normal > 0 && normal > p + 0.001)
            partes << QStringLiteral("Precio normal: ") + cur.money(normal * factor);
        // Blank parts are dropped so that an empty description leaves no empty line inside the
        // product cell.
        QStringList visibles;
        for (const QString& s : partes)
            if (!s.trimmed().isEmpty()) visibles << s;

        QStringList row;
        if (in.showCodigoBarra) row << carta_secciones::codigoDetalle(d);
        // The line amount is the quantity times the unrounded unit price, so it can differ
        // slightly from what the two printed figures give.
        row << visibles.join(QLatin1Char('\n')) << FacturaDocumento::_fmtCantidad(q) << FacturaDocumento::_fmtMoney(u)
            << FacturaDocumento::_fmtMoney(q * u);
        rows.push_back(row);
    }
    if (rows.empty()) {
        QStringList row;
        // The empty first cell moves the message under the product column when bar codes are
        // shown.
        if (in.showCodigoBarra) row << QString();
        row << QStringLiteral("Sin productos");
        rows.push_back(row);
    }

    carta_pdf::TableLook look;
    look.headerBackground = in.accent;
    // Painted rows: a long sale stays quick, and every page of it starts with the headings.
    reportes_pdf::paintedTable(w, cols, rows, look, look.padding);
}

// Collects the amount lines first, as they are the same with or without payments; only the layout
// around them differs. Without payments the amounts stand alone at the right, otherwise the
// payments take the left column.
void fcTotalsBox(BlockWriter& w, const FacturaDocumento& fd, const moneda_carta::Terminos& cur, const FacturaTotals& totals) {
    const double factor = cur.factor;
    const Json& pagos = fd.pagos();
    // 420 pt less 8 pt of padding on each side leaves 404. With payments the amounts take 200 and
    // the gap 10, so 194 are left for the payments.
    const double boxInner = 420 - 2 * 8;
    QTextCursor inside = carta_pdf::insertRightBox(w, 420, 8, 0.5);
    const bool conPagos = !pagos.empty();
    const double amountsWidth = conPagos ? 200 : 220;
    std::vector<carta_pdf::AmountLine> lines;
    const double envio = totals.envio * factor;
    if (envio > 0) lines.push_back({QStringLiteral("Envío:"), cur.money(envio)});
    lines.push_back({QStringLiteral("Subtotal:"), cur.money(totals.subtotal * factor)});
    // The tax lines appear on invoices only; a receipt goes from the subtotal to the discount or
    // the total.
    if (fd.esFactura()) {
        for (const Json& imp : totals.impuestos)
            lines.push_back({textOf(at(imp, "nombre")) + QLatin1Char(':'),
                             cur.money(FacturaDocumento::_toDouble(at(imp, "total")) * factor)});
    }
    if (totals.descuento > 0)
        lines.push_back({QLatin1String(factura_totals::kEtiquetaDescuentoAplicado) + QLatin1Char(':'),
                         QStringLiteral("-") + cur.money(totals.descuento * factor)});
    lines.push_back({QStringLiteral("Total:"), cur.money(totals.total * factor), true});

    BlockWriter box(inside, boxInner, w.family());
    if (!conPagos) {
        // Only the amounts, at the right of the box.
        auto [left, right] = carta_pdf::insertColumns(box, boxInner - amountsWidth - 10, 10, amountsWidth);
        Q_UNUSED(left);
        BlockWriter amounts(right, amountsWidth, w.family());
        carta_pdf::insertAmountLines(amounts, lines, amountsWidth, carta_pdf::kDefaultSize);
        // The payments part below needs at least one payment, so this case ends here.
        return;
    }
    const double pagosWidth = boxInner - amountsWidth - 10;
    auto [left, right] = carta_pdf::insertColumns(box, pagosWidth, 10, amountsWidth);
    BlockWriter pw(left, pagosWidth, w.family());
    pw.line(QStringLiteral("Pagos"), fcStyle(10, true));
    pw.gap(4);
    for (const Json& pago : pagos) {
        const QString metodo = textOf(at(pago, "metodo"));
        const double monto = FacturaDocumento::_toDouble(at(pago, "monto")) * factor;
        pw.line(metodo + QStringLiteral(": ") + cur.money(monto), fcStyle(10, false, Qt::AlignLeft, 1));
        // Compares the whole text, capitals included; other methods print their amount only.
        if (metodo == QLatin1String("Efectivo")) {
            const double entregado = FacturaDocumento::_toDouble(at(pago, "monto_entregado")) * factor;
            // With 100 handed over for 80 the change is 20. If monto_entregado is 0, the
            // difference of -80 is raised to 0, so negative change is never printed.
            const double cambio = std::max(0.0, entregado - monto);
            pw.line(QStringLiteral("Entregado: ") + cur.money(entregado), fcStyle(10, false, Qt::AlignLeft, 1));
            pw.line(QStringLiteral("Cambio: ") + cur.money(cambio), fcStyle(10, false, Qt::AlignLeft, 1));
        }
        pw.gap(4);
    }
    BlockWriter amounts(right, amountsWidth, w.family());
    carta_pdf::insertAmountLines(amounts, lines, amountsWidth, carta_pdf::kDefaultSize);
}

// Expects cai to be an object, which buildPdf checks before calling.
void fcCai(BlockWriter& w, const Json& cai) {
    w.line(QStringLiteral("Datos del CAI"), fcStyle(12, true));
    w.line(QStringLiteral("CAI: ") + textOf(at(cai, "cai")), fcStyle(10));
    w.line(QStringLiteral("Fecha límite: ") + textOf(at(cai, "fecha_limite")), fcStyle(10));
    w.line(QStringLiteral("Rango autorizado:"), fcStyle(10));
    const QString prefijo = textOf(at(cai, "prefijo"));
    // Without a prefix the range reads as bare numbers, not "-00000001".
    const QString pre = prefijo.isEmpty() ? QString() : prefijo + QLatin1Char('-');
    // `rango_*` where `numero_*` is missing, as the ticket reads them.
    w.line(pre + FacturaDocumento::_pad8(FacturaDocumento::_caiNumeroInicial(cai)) + QStringLiteral(" a ") + pre +
               FacturaDocumento::_pad8(FacturaDocumento::_caiNumeroFinal(cai)),
           fcStyle(10));
    w.line(QStringLiteral("Original: Cliente. Copia: Obligado Tributario Emisor"), fcStyle(10));
}

}  // namespace

QByteArray buildPdf(const Entrada& in) {
    // Has to come before the document is laid out, since the writer below asks for this family.
    carta_pdf::ensureNotoFaces();
    DocumentPrintOptions options;
    options.posTemplate = in.posTemplate;
    options.mostrarPreciosConIsv = in.mostrarPreciosConIsv;
    options.showCodigoBarra = in.showCodigoBarra;
    options.showDescripcion = in.showDescripcion;
    const FacturaDocumento fd(in.record, options);
    const moneda_carta::Terminos cur = moneda_carta::terminos(in.moneda, in.tasaBase);
    // Totals are kept unconverted here, while ahorro is converted at once; closing therefore gets
    // total times factor but ahorro as it is.
    const FacturaTotals totals = fd._facturaTotals();
    const double ahorro = carta_secciones::ahorroProductos(fd) * cur.factor;

    return carta_pdf::render([&](QTextDocument& doc) {
        BlockWriter w(QTextCursor(&doc), carta_pdf::kContentWidth, carta_pdf::notoFamily());
        // The shared layout decides where the two blocks go and calls back with a writer for each
        // place.
        carta_secciones::cabeceraYDetalle(
            w, doc, fd, in.logo, true, [&](BlockWriter& rw) { fcRightBlock(rw, fd, cur, in.accent); },
            [&](BlockWriter& dw) { fcItemTable(dw, fd, in, cur); });

        fcTotalsBox(w, fd, cur, totals);
        carta_secciones::closing(w, totals.total * cur.factor, cur, ahorro);
        const Json& cai = at(fd.venta(), "cai");
        // Receipts skip this part even when the sale carries CAI data.
        if (cai.is_object() && fd.esFactura()) {
            w.rule();
            fcCai(w, cai);
        }
        w.gap(6);
        w.line(QStringLiteral("¡Gracias por su compra!"), fcStyle(10, false, Qt::AlignHCenter));
    });
}

}  // namespace factura_carta

// ventasService is held by reference across the wait, so it must outlive the returned task. moneda
// is taken by value and moved on, so the caller need not keep it.
QCoro::Task<QByteArray> buildFacturaCartaPdf(qint64 ventaId, VentasService& ventasService, Json moneda,
                                             bool mostrarPreciosConIsv, bool showCodigoBarra, bool showDescripcion,
                                             double tasaBase) {
    QCoro::Task<carta_fuente::Entrada> read = carta_fuente::leer(
        ventaId, ventasService,
        {.moneda = std::move(moneda),
         .mostrarPreciosConIsv = mostrarPreciosConIsv,
         .showCodigoBarra = showCodigoBarra,
         .showDescripcion = showDescripcion,
         .tasaBase = tasaBase});
    // A failed read is rethrown here and ends the task before any layout starts.
    const factura_carta::Entrada in = co_await std::move(read);
    co_return factura_carta::buildPdf(in);
}
