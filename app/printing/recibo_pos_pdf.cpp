/*
 * Lays out a sale as a receipt and paints it on a single PDF page. buildReciboPosPdf awaits the
 * logo and calls buildPdf, where reciboLayout turns the document into positioned items and reports
 * where the content ends, and pdf_flow::paintPage draws them. The layout helpers share one
 * ReciboFlow, which holds the item list and the current y; those that place text at explicit
 * positions must advance y themselves. The page height is the larger of a content-based estimate
 * and the laid-out end plus a margin.
 */
#include "printing/recibo_pos_pdf.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <QTextLayout>

#include "documents/document_values.h"
#include "documents/factura_documento.h"
#include "documents/factura_totals.h"
#include "documents/numero_letras.h"
#include "printing/carta_pdf.h"
#include "printing/pdf_flow.h"
#include "printing/pdf_fonts.h"
#include "printing/pdf_text_lines.h"
#include "utils/logo_download.h"

namespace recibo_pos {

namespace {

using docval::at;
using docval::textOf;
using FD = FacturaDocumento;

constexpr double kReciboPxPerPt = pdf_text_lines::kPxPerPt;
// 212.6 - 2 * 8.5 gives about 195.6 pt between the margins.
constexpr double kContentWidth = kPageWidthPt - 2 * kMarginPt;
constexpr double kLabelBox = 100;
constexpr double kAmountBox = 72;
constexpr double kAmountGap = 6;
// 100 + 6 + 72 = 178 pt, which must stay within the 195.6 pt of content or the labels would start
// left of the margin.
constexpr double kTotalsWidth = kLabelBox + kAmountGap + kAmountBox;
const QColor kReciboGrey(97, 97, 97);
const QColor kReciboHeaderFill(224, 224, 224);

double reciboLineHeight(const QFont& font) { return pdf_text_lines::lineHeight(font); }
double reciboTextWidth(const QFont& font, const QString& text) { return pdf_text_lines::textWidth(font, text); }

using ReciboItem = pdf_flow::Item;

// Lays the page out top to bottom, in points.
class ReciboFlow : public pdf_flow::Flow {
public:
    ReciboFlow() : Flow(kMarginPt, kContentWidth) {}

    // A band 16 pt high with a 1 pt rule through its middle.
    void divider(double x = kMarginPt, double width = kContentWidth) { rule(16, 1, x, width); }
    // One line of a single cell, cut to its width.
    void cell(const QString& text, const QFont& font, Qt::Alignment align, double x, double width, double top,
              const QColor& color = Qt::black) {
        // The metrics work in the pixels of their device while the layout is in points, so the
        // width is scaled before the text is cut. Leaving out the factor would cut at the wrong
        // length.
        const QString shown = QFontMetricsF(font, pdf_text_lines::metricsDevice()).elidedText(text, Qt::ElideRight, width * kReciboPxPerPt);
        const double w = std::min(width, reciboTextWidth(font, shown));
        double lx = x;
        // The start is worked out by hand from the measured width: a 30 pt text in a 50 pt cell
        // starts at x + 10 when centred and x + 20 when right-aligned. Left is the fallback. y is
        // not moved, so several cells can share one row.
        if (align & Qt::AlignHCenter) lx = x + (width - w) / 2;
        else if (align & Qt::AlignRight) lx = x + width - w;
        if (!shown.isEmpty())
            items.push_back({ReciboItem::Kind::Text, QRectF(lx, top, w, reciboLineHeight(font)), shown, font, color, {}});
    }
};

QFont reciboFont(double size, bool bold = false) { return pdf_fonts::helvetica(size, bold); }

// One row of the detail columns: a box with 1 pt padding, grey for the header.
void reciboDetailRow(ReciboFlow& f, bool withCode, const QString& codigo, const QString& cantidad,
                     const QString& precio, const QString& total, bool header) {
    const QFont font = reciboFont(9, header);
    const double lh = reciboLineHeight(font);
    // The 1 pt padding on each side comes off before the width is shared out, matching the x that
    // starts 1 pt inside the margin.
    const double inner = kContentWidth - 2;
    // The box is one text line plus 1 pt above and below. The same lh + 2 advances y at the end,
    // and the cells start at f.y + 1, so the three must change together.
    f.fill(QRectF(kMarginPt, f.y, kContentWidth, lh + 2), header ? kReciboHeaderFill : QColor(Qt::white));
    struct Cell {
        QString text;
        double flex;
        Qt::Alignment align;
    };
    std::vector<Cell> cells;
    // The flex values are percentages of the inner width and add up to 100 in both layouts: 27 +
    // 13 + 25 + 35 with the code column, 18 + 41 + 41 without it. A sum over 100 would push the
    // total past the right edge.
    if (withCode) cells.push_back({codigo, 27, Qt::AlignLeft});
    cells.push_back({cantidad, withCode ? 13.0 : 18.0, header ? Qt::AlignHCenter : Qt::AlignLeft});
    cells.push_back({precio, withCode ? 25.0 : 41.0, Qt::AlignRight});
    cells.push_back({total, withCode ? 35.0 : 41.0, Qt::AlignRight});
    double x = kMarginPt + 1;
    for (const Cell& c : cells) {
        const double w = inner * c.flex / 100;
        f.cell(c.text, font, c.align, x, w, f.y + 1);
        x += w;
    }
    f.y += lh + 2;
}

// One amount line of the totals block, at the content's right edge.
void reciboPdfLine(ReciboFlow& f, const QString& label, double amount, bool bold = false) {
    const QFont font = reciboFont(10, bold);
    f.space(2);
    const double right = kMarginPt + kContentWidth;
    // The label box starts 178 pt left of the right edge and the amount box 72 pt left of it,
    // which leaves the 6 pt gap between them. Both go in at the same y, and only then does y move,
    // by the taller of the two.
    const double h1 = f.textAt(label, font, Qt::AlignRight, 0, right - kTotalsWidth, kLabelBox, f.y);
    const double h2 = f.textAt(FD::_fmtMoney(amount), font, Qt::AlignRight, 0, right - kAmountBox, kAmountBox, f.y);
    f.y += std::max(h1, h2);
    f.space(2);
}

void reciboCai(ReciboFlow& f, const Json& cai) {
    const QFont regular = reciboFont(10);
    f.text(QStringLiteral("Datos del CAI"), reciboFont(10, true));
    f.text(QStringLiteral("CAI: ") + textOf(at(cai, "cai")), regular);
    f.text(QStringLiteral("Fecha límite: ") + textOf(at(cai, "fecha_limite")), regular);
    f.text(QStringLiteral("Rango autorizado:"), regular);
    f.text(FD::_pad8(FD::_caiNumeroInicial(cai)) + QStringLiteral(" - ") + FD::_pad8(FD::_caiNumeroFinal(cai)), regular);
    f.text(QStringLiteral("Original: Cliente. Copia: Obligado Tributario Emisor"), regular);
}

bool reciboNotBlank(const QString& s) { return !s.trimmed().isEmpty(); }

// The entries that are maps and no shipping lines.
std::vector<const Json*> reciboLineas(const FacturaDocumento& doc) {
    // The pointers refer to the document's own entries, so they hold only while the document lives
    // and its details stay unchanged.
    std::vector<const Json*> out;
    for (const Json& d : doc.detalles())
        if (d.is_object() && !FD::isEnvioLocal(d)) out.push_back(&d);
    return out;
}

// The counterpart of reciboLineas: the same test splits the object entries, so each one is either
// a detail row or part of this sum. Two shipping entries of 1 x 50 and 2 x 25 give 100.
double reciboEnvio(const FacturaDocumento& doc) {
    double e = 0;
    for (const Json& d : doc.detalles())
        if (d.is_object() && FD::isEnvioLocal(d)) e += FD::_toDouble(at(d, "cantidad")) * FD::_toDouble(at(d, "precio"));
    return e;
}

// The order of the calls on f is the order on the page, since each block starts at the y the
// previous one left. The item list is the result, and bottom receives the final y, without the
// lower margin.
std::vector<ReciboItem> reciboLayout(const FacturaDocumento& doc, const QImage& logo, double* bottom) {
    const Json& venta = doc.venta();
    const Json& empresa = doc.empresa();
    const DocumentPrintOptions& o = doc.options();
    const bool factura = doc.esFactura();
    const Json& sucursal = at(venta, "sucursal");
    const Json& cliente = at(venta, "cliente");
    const QFont regular = reciboFont(10);
    const QFont bold = reciboFont(10, true);
    ReciboFlow f;

    // Header, centred.
    if (!logo.isNull()) {
        f.image(logo, 110);
        f.space(6);
    }
    if (doc.hasEmpresa()) {
        f.text(textOf(at(empresa, "razon_social")), bold, Qt::AlignHCenter);
        const QString dir = textOf(at(empresa, "direccion"));
        if (reciboNotBlank(dir)) f.text(dir, regular, Qt::AlignHCenter);
        const QString rtn = textOf(at(empresa, "rtn"));
        if (!rtn.isEmpty()) f.text(QStringLiteral("RTN: ") + rtn, regular, Qt::AlignHCenter);
    }
    if (sucursal.is_object()) {
        const QString nombre = textOf(at(sucursal, "nombre"));
        const QString dir = textOf(at(sucursal, "direccion"));
        const QString tel = textOf(at(sucursal, "telefono"));
        // Template 1 drops the branch's name and address, but the phone below has its own switch
        // and can still appear with that template.
        if (o.posTemplate != 1 && !nombre.isEmpty()) f.text(nombre, regular, Qt::AlignHCenter);
        if (o.posTemplate != 1 && !dir.isEmpty()) f.text(dir, regular, Qt::AlignHCenter);
        if (doc._showSucursalDatosEnTicket() && !tel.isEmpty()) f.text(QStringLiteral("Tel. ") + tel, regular, Qt::AlignHCenter);
    }
    f.text(factura ? QStringLiteral("Factura: ") + textOf(at(venta, "numero_factura")) : QStringLiteral("COMPROBANTE DE VENTA"),
           regular, Qt::AlignHCenter);
    f.text(QStringLiteral("Fecha: ") + FD::_formatDate(at(venta, "fecha")), regular, Qt::AlignHCenter);

    // Customer and staff.
    f.divider();
    f.text(QStringLiteral("Cliente: ") + textOf(at(cliente, "nombre")), regular);
    const QString rtn = FD::_clienteRtn(cliente);
    if (!rtn.isEmpty()) f.text(QStringLiteral("RTN: ") + rtn, regular);
    const QString dir = FD::_clienteDireccion(cliente);
    if (!dir.isEmpty()) f.text(QStringLiteral("Dirección: ") + dir, regular);
    const QString tel = textOf(at(cliente, "telefono"));
    if (reciboNotBlank(tel)) f.text(QStringLiteral("Teléfono: ") + tel, regular);
    const Json& vendedor = at(venta, "vendedor");
    const Json& usuario = at(venta, "usuario");
    // One rule serves both staff lines; with neither present it is left out, so the next divider
    // does not follow directly on the last one.
    if (!vendedor.is_null() || !usuario.is_null()) f.divider();
    if (!vendedor.is_null()) f.text(QStringLiteral("Vendedor: ") + textOf(at(vendedor, "name")), regular);
    if (!usuario.is_null()) f.text(QStringLiteral("Cajero: ") + textOf(at(usuario, "name")), regular);

    // Detail.
    f.divider();
    // The header and every row must get the same flag, because it selects the column widths; a mix
    // would put the values under the wrong headings.
    const bool code = o.showCodigoBarra;
    reciboDetailRow(f, code, QStringLiteral("Cod"), QStringLiteral("Cant"), QStringLiteral("Precio"), QStringLiteral("Total"),
                    true);
    f.space(2);
    for (const Json* d : reciboLineas(doc)) {
        f.space(1);
        f.text(FD::_getNombreDetalle(*d), reciboFont(9), Qt::AlignLeft, 2);
        f.space(1);
        const double cantidad = FD::_toDouble(at(*d, "cantidad"));
        // The row total is worked out from this displayed price, not read from the record: 3 at
        // 25.50 shows 76.50.
        const double precio = doc.precioMostrado(*d);
        reciboDetailRow(f, code, code ? FD::_getCodigoDetalle(*d) : QString(), FD::_fmtCantidad(cantidad),
                        FD::_fmtMoney(precio), FD::_fmtMoney(cantidad * precio), false);
        const QString desc = FD::_getDescripcionDetalle(*d);
        if (o.showDescripcion && !desc.isEmpty()) f.text(desc, reciboFont(8), Qt::AlignLeft, 2, kReciboGrey);
        if (FD::muestraPrecioNormal(*d))
            f.text(QStringLiteral("Precio normal: L. ") + FD::_fmtMoney(FD::precioNormalFromProducto(at(*d, "producto"))),
                   reciboFont(8), Qt::AlignLeft, 1, kReciboGrey);
        f.space(2);
    }
    f.space(6);

    // Totals.
    const FacturaTotals totals = doc._facturaTotals();
    // Shipping entries were left out of the detail rows, so their sum gets a line of its own here.
    const double envio = reciboEnvio(doc);
    const double ahorro = doc.ahorroTotalVenta();
    const double propina = doc.propina();
    if (envio > 0) reciboPdfLine(f, QStringLiteral("Envío:"), envio);
    reciboPdfLine(f, QStringLiteral("Subtotal:"), totals.subtotal);
    // The threshold keeps a rounding residue from printing a discount of zero. This is the saving
    // over the lines, separate from totals.descuento further down; both print as negative amounts.
    if (ahorro > 0.001) reciboPdfLine(f, QStringLiteral("Descuento:"), -ahorro);
    if (factura)
        for (const Json& imp : totals.impuestos)
            reciboPdfLine(f, textOf(at(imp, "nombre")) + QLatin1Char(':'), FD::_toDouble(at(imp, "total")));
    if (totals.descuento > 0)
        reciboPdfLine(f, QLatin1String(factura_totals::kEtiquetaDescuentoAplicado) + QLatin1Char(':'), -totals.descuento);
    reciboPdfLine(f, QStringLiteral("Total:"), totals.total, true);
    // The tip is not part of totals.total: with a total of 100 and a tip of 10 the lines read 100,
    // 10 and 110.
    if (propina > 0.001) {
        reciboPdfLine(f, QStringLiteral("Propina:"), propina);
        reciboPdfLine(f, QStringLiteral("Total a cobrar:"), totals.total + propina, true);
    }
    // This rule spans only the 178 pt totals block, setting the payments off from the amounts
    // above.
    f.divider(kMarginPt + kContentWidth - kTotalsWidth, kTotalsWidth);
    for (const Json& p : doc._pagosDisplay()) {
        const double monto = FD::_toDouble(at(p, "monto"));
        reciboPdfLine(f, QStringLiteral("Pago (") + textOf(at(p, "metodo")) + QStringLiteral("):"), monto);
        if (FD::_metodoLlevaEfectivo(at(p, "metodo"))) {
            const double entregado = FD::_toDouble(at(p, "monto_entregado"));
            reciboPdfLine(f, QStringLiteral("Efectivo Entregado:"), entregado);
            // Clamped at zero, so a payment with less handed over than its amount shows no
            // negative change: 100 for 80 gives 20, while 0 for 80 gives 0 and not -80.
            reciboPdfLine(f, QStringLiteral("Cambio:"), std::max(0.0, entregado - monto));
        }
    }

    // Closing.
    f.divider();
    f.text(QStringLiteral("Total en letras:"), regular);
    // The words include the tip, so they agree with "Total a cobrar" when that line is printed.
    f.text(NumeroALetras::numeroALetras(totals.total + propina), pdf_fonts::helveticaOblique(10));
    if (ahorro > 0.001) {
        f.space(4);
        f.text(QStringLiteral("SU AHORRO: L. ") + FD::_fmtMoney(ahorro), reciboFont(14, true));
    }
    const Json& cai = at(venta, "cai");
    // The CAI block needs both an invoice and an object; a plain sale omits it even if the record
    // carries one.
    if (factura && cai.is_object()) {
        f.divider();
        reciboCai(f, cai);
    }
    f.space(8);
    f.text(QStringLiteral("¡Gracias por su compra!"), regular, Qt::AlignHCenter);
    *bottom = f.y;
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // list would be copied.
    return std::move(f.items);
}

}  // namespace

int estimateWrappedLines(const QString& text, int charsPerLine, int maxLines) {
    // Besides giving blank text no lines, this keeps the division below away from zero and the
    // clamp's upper bound from falling under its lower bound of 1.
    if (text.trimmed().isEmpty() || charsPerLine <= 0 || maxLines <= 0) return 0;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    int total = 0;
    for (const QString& raw : t.split(QLatin1Char('\n'))) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty()) continue;
        // Rounds up: 50 characters at 24 a line give (50 + 23) / 24 = 3, which a limit of 2 cuts
        // to 2. Words are not considered, so real wrapping may differ.
        const int lines = std::clamp(int((piece.size() + charsPerLine - 1) / charsPerLine), 1, maxLines);
        total += lines;
        if (total >= maxLines) return maxLines;
    }
    return std::clamp(total, 0, maxLines);
}

// An approximation from counts and fixed heights per block, with no text measured. It may fall
// short, which buildPdf makes up for with the laid-out height.
double estimatePosPdfHeightPoints(const FacturaDocumento& doc) {
    const DocumentPrintOptions& o = doc.options();
    int n = 0, extra = 0, normal = 0, desc = 0;
    double ahorro = 0;
    for (const Json* d : reciboLineas(doc)) {
        ++n;
        const double cantidad = FD::_toDouble(at(*d, "cantidad"));
        // Written as a negation so that NaN is skipped as well. Such a line still counts in n,
        // since the layout prints its row, but adds nothing for wrapping, descriptions or savings.
        if (!(cantidad > 0)) continue;
        const int nameLines = estimateWrappedLines(FD::_getNombreDetalle(*d), o.showCodigoBarra ? 24 : 30, 2);
        if (nameLines > 1) extra += nameLines - 1;
        if (FD::muestraPrecioNormal(*d)) ++normal;
        if (o.showDescripcion) desc += estimateWrappedLines(FD::_getDescripcionDetalle(*d), 34, 2);
        const double diff = FD::precioNormalFromProducto(at(*d, "producto")) - FD::_toDouble(at(*d, "precio"));
        // Only lines sold below their normal price count: a normal price of 12 sold at 10, 3
        // units, adds 6. The sum merely decides whether room for the savings is added, and is
        // never printed.
        if (diff > 0) ahorro += diff * cantidad;
    }
    // Two lines, one with a two-line name and one with a normal price, and no descriptions: 390 +
    // 48 + 10 + 10 = 458 pt before the optional blocks.
    double h = 390 + 24.0 * n + 10.0 * extra + 10.0 * normal + 9.0 * desc;
    if (reciboEnvio(doc) > 0) h += 16;
    if (doc._facturaTotals().descuento > 0) h += 16;
    // Two places depend on the saving: 16 pt for the discount line in the totals and 18 pt for the
    // larger closing line.
    if (ahorro > 0.001) h += 16 + 18;
    if (doc.hasEmpresa() && !textOf(at(doc.empresa(), "direccion")).trimmed().isEmpty()) h += 16;
    if (doc.hasEmpresa() && !textOf(at(doc.empresa(), "logo")).trimmed().isEmpty()) h += 56;
    h += 30.0 * double(doc._pagosDisplay().size());
    // Taxes and the CAI block are tied to invoices here as in the layout; a condition changed
    // there should change here too.
    if (doc.esFactura()) {
        h += 16.0 * double(doc._facturaTotals().impuestos.size());
        if (at(doc.venta(), "cai").is_object()) h += 110;
    }
    return h + 4;
}

QByteArray buildPdf(const FacturaDocumento& doc, const QByteArray& logoBytes) {
    // Must come before the layout, which measures text with these fonts to place it.
    pdf_fonts::ensureRegistered();
    QImage logo;
    // Bytes that cannot be decoded leave the image null, and the layout then skips the logo and
    // its spacing.
    if (!logoBytes.isEmpty()) logo.loadFromData(logoBytes);
    double bottom = 0;
    const std::vector<ReciboItem> items = reciboLayout(doc, logo, &bottom);
    // The estimate is the height while the content fits; a taller content gets a taller page.
    const double estimate = estimatePosPdfHeightPoints(doc);
    // With an estimate of 458 and content ending at 500, the page becomes about 508.5 pt high,
    // margin included.
    const double height = std::max(estimate, bottom + kMarginPt);
    const QSizeF size(kPageWidthPt, height);

    return pdf_flow::paintPage(items, size);
}

}  // namespace recibo_pos

// The document is taken by value so that it lives in the coroutine's frame: it is used again after
// the download, when a caller's object might be gone.
QCoro::Task<QByteArray> buildReciboPosPdf(FacturaDocumento doc) {
    const QString url = carta_pdf::logoUrl(doc.empresa());
    auto task = logo_download::descargarLogo(url);
    const QByteArray logo = co_await std::move(task);
    co_return recibo_pos::buildPdf(doc, logo);
}
