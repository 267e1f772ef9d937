/*
 * Lays out a purchase or an expense record as a one-page receipt and paints it to PDF. _buildPdf
 * decodes the logo, registroLayout fills a RegistroFlow from top to bottom, and the resulting
 * items go to pdf_flow::paintPage on a page sized from an estimate or the real content, whichever
 * is taller. The record's type selects the titles, the JSON keys and the body: a table of lines
 * for a purchase, a description for an expense. The helpers share the flow's y, and those that
 * place text side by side advance it once per row.
 */
#include "printing/recibo_registro_pdf.h"

#include <algorithm>
#include <vector>

#include <QImage>

#include "core/formatters.h"
#include "documents/document_values.h"
#include "documents/factura_documento.h"
#include "printing/pdf_flow.h"
#include "printing/pdf_fonts.h"
#include "printing/pdf_text_lines.h"

namespace recibo_registro {

namespace {

using docval::at;
using docval::textOf;

namespace ptl = pdf_text_lines;

constexpr double kRegistroContent = kAnchoPt - 2 * kMargenPt;
constexpr double kRegistroFontPt = 10;
constexpr double kColCant = 34;
constexpr double kColSubt = 70;
constexpr double kCajaMonto = 80;
constexpr double kGapMonto = 8;
constexpr double kLogoPt = 120;

QFont registroFont(bool bold = false) { return pdf_fonts::helvetica(kRegistroFontPt, bold); }

using RegistroItem = pdf_flow::Item;

// The page laid out top to bottom, in points.
class RegistroFlow : public pdf_flow::Flow {
public:
    RegistroFlow() : Flow(kMargenPt, kRegistroContent) {}

    // A band 9 pt high with a thin rule through its middle.
    void rule() { Flow::rule(9, 0.5); }
};

bool registroNotEmpty(const Json& v) { return !textOf(v).isEmpty(); }

// The value under `key` when it is an object; null otherwise.
const Json& registroObjeto(const Json& record, const char* key) {
    // Static because a reference is returned: a local null would be gone by the time the caller
    // reads it. Otherwise the result points into the record and lives as long as it does.
    static const Json kNone;
    const Json& v = at(record, key);
    return v.is_object() ? v : kNone;
}

QString registroNombreO(const Json& objeto) {
    const QString n = objeto.is_object() ? textOf(at(objeto, "nombre")) : QString();
    // A missing object and an object with an empty name both give "-", so a line such as the
    // supplier's is never left without a value.
    return n.isEmpty() ? QStringLiteral("-") : n;
}

// The total line: the label, a gap, the amount in bold right-aligned in its box.
void registroPdfLine(RegistroFlow& f, const QString& label, double amount) {
    f.space(2);
    const double right = kMargenPt + kRegistroContent;
    const QFont regular = registroFont();
    // The label's box is fitted to its text so that it ends next to the amount. A 30 pt label
    // starts 118 pt left of the right edge; the extra 0.5 pt is slack against rounding in a box
    // limited to one line.
    const double lw = ptl::textWidth(regular, label);
    const double h1 = f.textAt(label, regular, Qt::AlignRight, 1, right - kCajaMonto - kGapMonto - lw, lw + 0.5, f.y);
    const double h2 = f.textAt(_fmtMoney(amount), registroFont(true), Qt::AlignRight, 1, right - kCajaMonto, kCajaMonto, f.y);
    f.y += std::max(h1, h2);
    f.space(2);
}

void registroLineas(RegistroFlow& f, const Json& detalle) {
    const QFont bold = registroFont(true);
    const QFont regular = registroFont();
    // The detail column takes what the two fixed columns leave, so a change to either one resizes
    // it and the row still fills the content width.
    const double flex = kRegistroContent - kColCant - kColSubt;
    const double x0 = kMargenPt;
    // The three cells are placed at the same y, and y moves once, by the tallest. Advancing
    // between them would turn the row into a staircase.
    const double h = std::max({f.textAt(QStringLiteral("Cant"), bold, Qt::AlignLeft, 1, x0, kColCant, f.y),
                               f.textAt(QStringLiteral("Detalle"), bold, Qt::AlignLeft, 1, x0 + kColCant, flex, f.y),
                               f.textAt(QStringLiteral("Subt"), bold, Qt::AlignRight, 1, x0 + kColCant + flex, kColSubt, f.y)});
    f.y += h;
    f.space(4);
    for (const Json& linea : detalle) {
        // Entries that are not objects are passed over without leaving a gap.
        if (!linea.is_object()) continue;
        const double cant = _toDouble(at(linea, "cantidad"));
        // The subtotal is taken from the record as it stands, not recomputed from a quantity and a
        // price.
        const double subt = _toDouble(at(linea, "subtotal"));
        // Only the name may take two lines, so it usually sets the row's height; the maximum keeps
        // the next row clear of it.
        const double rh = std::max({f.textAt(_fmtCantidad(cant), regular, Qt::AlignLeft, 1, x0, kColCant, f.y),
                                    f.textAt(nombreLinea(linea), regular, Qt::AlignLeft, 2, x0 + kColCant, flex, f.y),
                                    f.textAt(_fmtMoney(subt), regular, Qt::AlignRight, 1, x0 + kColCant + flex, kColSubt, f.y)});
        f.y += rh;
        f.space(6);
    }
}

// Lays the whole page out; `bottom` gets the end of the footer line.
std::vector<RegistroItem> registroLayout(const Datos& d, const QImage& logo, double* bottom) {
    // This flag drives each difference between the two receipts, and the keys must follow it:
    // date, status or payment method, and amount have different names in the two records.
    const bool compra = d.tipo == Tipo::Compra;
    const Json& r = d.record;
    const QFont regular = registroFont();
    const QFont bold = registroFont(true);
    const Json& sucursal = registroObjeto(r, "sucursal");
    RegistroFlow f;

    // Header, centred.
    if (!logo.isNull()) {
        f.image(logo, kLogoPt);
        f.space(6);
    }
    if (d.empresa) {
        f.text(textOf(at(*d.empresa, "razon_social")), bold, Qt::AlignHCenter);
        if (registroNotEmpty(at(*d.empresa, "rtn")))
            f.text(QStringLiteral("RTN: ") + textOf(at(*d.empresa, "rtn")), regular, Qt::AlignHCenter);
    }
    // A branch without a name is left out of the header, whereas the record block below still
    // lists it, with "-" for the name.
    if (sucursal.is_object() && registroNotEmpty(at(sucursal, "nombre")))
        f.text(textOf(at(sucursal, "nombre")), regular, Qt::AlignHCenter);
    f.space(6);
    f.text((compra ? QStringLiteral("RECIBO DE COMPRA #") : QStringLiteral("RECIBO DE GASTO #")) + textOf(at(r, "id")), bold,
           Qt::AlignHCenter);
    f.text(_formatDate(at(r, compra ? "fecha" : "created_at")), regular, Qt::AlignHCenter);
    f.rule();

    // The record.
    f.text(QStringLiteral("Proveedor: ") + registroNombreO(registroObjeto(r, "proveedor")), regular);
    // The customer line belongs to expenses and appears only when the record holds a customer
    // object; the supplier line is printed for both types.
    if (!compra && registroObjeto(r, "cliente").is_object())
        f.text(QStringLiteral("Cliente: ") + registroNombreO(registroObjeto(r, "cliente")), regular);
    if (sucursal.is_object()) f.text(QStringLiteral("Sucursal: ") + registroNombreO(sucursal), regular);
    // One key serves both the test and the printed value, so the label and the content cannot
    // drift apart.
    const char* estadoKey = compra ? "estado" : "metodo_pago";
    if (registroNotEmpty(at(r, estadoKey)))
        f.text((compra ? QStringLiteral("Estado: ") : QStringLiteral("Método: ")) + textOf(at(r, estadoKey)), regular);
    if (registroNotEmpty(at(r, "comprobante"))) f.text(QStringLiteral("Comprobante: ") + textOf(at(r, "comprobante")), regular);
    f.rule();

    // The lines or the description.
    if (compra) {
        const Json& detalle = at(r, "detalle");
        // An absent, empty or non-array detail prints a sentence in place of a table with headings
        // and no rows.
        if (detalle.is_array() && !detalle.empty()) registroLineas(f, detalle);
        else f.text(QStringLiteral("Sin detalle."), regular);
    } else {
        f.text(QStringLiteral("Descripción:"), bold);
        f.text(textOf(at(r, "descripcion")), regular);
    }
    f.rule();

    registroPdfLine(f, compra ? QStringLiteral("Total") : QStringLiteral("Monto"), _toDouble(at(r, compra ? "total" : "monto")));
    f.space(10);
    f.text(QStringLiteral("Recibo generado por Nubra VOK"), regular, Qt::AlignHCenter);
    *bottom = f.y;
    // The explicit move hands over the flow's list without copying it; the flow is not used
    // afterwards.
    return std::move(f.items);
}

}  // namespace

// Purchases grow by 34 pt a line, so three lines give 580 + 102 = 682. Expenses grow with the
// description at 32 characters a line, from one to five lines: 70 characters give (70 + 31) / 32 =
// 3 and 520 + 42 = 562, and an empty text still counts as one line, 534.
double _estimatePosPdfHeightPoints(Tipo tipo, const Json& record) {
    if (tipo == Tipo::Compra) {
        const Json& detalle = at(record, "detalle");
        const double n = detalle.is_array() ? double(detalle.size()) : 0.0;
        return 580 + 34 * n;
    }
    const qsizetype chars = textOf(at(record, "descripcion")).size();
    const int lines = std::clamp(int((chars + 31) / 32), 1, 5);
    return 520 + 14.0 * lines;
}

double _toDouble(const Json& value) { return docval::lenientNumber(value); }
QString _fmtMoney(double value) { return Formatters::formatMoney(value); }
// Quantities and dates are formatted by FacturaDocumento, the same functions the sale receipt
// calls, so both kinds of receipt show them alike.
QString _fmtCantidad(double value) { return FacturaDocumento::_fmtCantidad(value); }
QString _formatDate(const Json& value) { return FacturaDocumento::_formatDate(value); }

QString nombreLinea(const Json& linea) {
    // The product's name wins over the ingredient's, and an object with an empty name falls
    // through to the next choice. A line with neither name but a producto_id of 7 becomes
    // "Producto #7"; with no id either it is "Detalle".
    for (const char* key : {"producto", "ingrediente"}) {
        const Json& o = at(linea, key);
        if (o.is_object() && registroNotEmpty(at(o, "nombre"))) return textOf(at(o, "nombre"));
    }
    const Json& id = at(linea, "producto_id");
    if (!id.is_null()) return QStringLiteral("Producto #") + textOf(id);
    return QStringLiteral("Detalle");
}

QByteArray _buildPdf(const Datos& datos) {
    // The layout measures text, so the fonts have to be registered first.
    pdf_fonts::ensureRegistered();
    QImage logo;
    // A failed decode leaves the image null, which the layout treats like having no logo.
    if (!datos.logo.isEmpty()) logo.loadFromData(datos.logo);
    double bottom = 0;
    const std::vector<RegistroItem> items = registroLayout(datos, logo, &bottom);
    // The estimate is the height while the content fits; a taller content (a long
    // description, a tall logo) gets a taller page rather than losing its total and footer.
    const double height = std::max(_estimatePosPdfHeightPoints(datos.tipo, datos.record), bottom + kMargenPt);
    const QSizeF size(kAnchoPt, height);

    return pdf_flow::paintPage(items, size);
}

}  // namespace recibo_registro
