/*
 * Lays out a sale as receipt lines in two forms: the customer's ticket and the kitchen's order.
 * Each builder creates the list of lines, ties an `EscPosWriter` to it and appends from top to
 * bottom, so the order of the calls is the order on paper. Names, prices, totals and formats come
 * from `FacturaDocumento`; the code here decides which sections appear and sums the shipping, the
 * savings and the kitchen's quantity. The kitchen's helpers agree on which details count, and they
 * also serve callers that only need to know whether there is anything to cook.
 */
#include "documents/sale_ticket_lines.h"

#include <QStringList>

#include "documents/document_values.h"
#include "documents/factura_documento.h"
#include "documents/factura_totals.h"
#include "documents/numero_letras.h"

using docval::at;
using docval::textOf;
using escpos::EscPosWriter;
using Doc = FacturaDocumento;

namespace {

constexpr EscPosWriter::Form kTicketCentredCompact{1, false, true, 0};
constexpr EscPosWriter::Form kTicketLeftCompact{0, false, true, 0};
constexpr EscPosWriter::Form kTicketLeftBoldCompact{0, true, true, 0};
constexpr EscPosWriter::Form kTicketLeftNormal{0, false, false, 0};
constexpr EscPosWriter::Form kTicketLeftBoldNormal{0, true, false, 0};
constexpr EscPosWriter::Form kTicketTitle{1, true, false, 1};

void ticketEmpresa(EscPosWriter& w, const Json& empresa) {
    // Without a company map the ticket simply starts at the rule below; each missing field
    // likewise leaves out its own line, so no bare "RTN: " or "Tel. " is printed.
    if (!empresa.is_object()) return;
    const QString razon = textOf(at(empresa, "razon_social"));
    if (!razon.isEmpty()) w.writeLine(razon, kTicketTitle);
    const QString direccion = textOf(at(empresa, "direccion"));
    if (!direccion.isEmpty()) w.writeLine(direccion, kTicketCentredCompact);
    const QString rtn = textOf(at(empresa, "rtn"));
    if (!rtn.isEmpty()) w.writeLine(QStringLiteral("RTN: ") + rtn, kTicketCentredCompact);
    const QString tel = textOf(at(empresa, "telefono")).trimmed();
    if (!tel.isEmpty()) w.writeLine(QStringLiteral("Tel. ") + tel, kTicketCentredCompact);
}

void ticketSucursal(EscPosWriter& w, const Json& sucursal) {
    if (!sucursal.is_object()) return;
    const QString nombre = textOf(at(sucursal, "nombre"));
    if (!nombre.isEmpty()) w.writeLine(nombre, kTicketCentredCompact);
    const QString direccion = textOf(at(sucursal, "direccion"));
    if (!direccion.isEmpty()) w.writeLine(direccion, kTicketCentredCompact);
    const QString tel = textOf(at(sucursal, "telefono"));
    if (!tel.isEmpty()) w.writeLine(QStringLiteral("Tel. ") + tel, kTicketCentredCompact);
}

// Tests the value as given, so callers trim it first; otherwise a value of blanks would print a
// label with nothing after it.
void ticketLabelled(EscPosWriter& w, const QString& label, const QString& value) {
    if (!value.isEmpty()) w.writeLine(label + QStringLiteral(": ") + value, kTicketLeftCompact);
}

}  // namespace

EscPosLines buildEscPosPreviewLines(const FacturaDocumento& doc) {
    EscPosLines lines;
    // Room for the fixed sections and about three lines per detail; an estimate that saves
    // reallocations, not a limit.
    lines.reserve(64 + doc.detalles().size() * 3);
    EscPosWriter w(lines);
    const Json& venta = doc.venta();
    const bool factura = doc.esFactura();
    const DocumentPrintOptions& opts = doc.options();

    ticketEmpresa(w, doc.empresa());
    if (doc._showSucursalDatosEnTicket()) ticketSucursal(w, at(venta, "sucursal"));

    w.writeLine(escpos::doubleRule(), kTicketCentredCompact);
    w.writeLine(factura ? QStringLiteral("FACTURA") : QStringLiteral("COMPROBANTE DE VENTA"), kTicketTitle);
    const QString numero = textOf(at(venta, "numero_factura"));
    // The number belongs to invoices only, so a receipt does not show one even if the sale carries
    // it.
    if (factura && !numero.isEmpty()) w.writeLine(numero, {1, true, true, 0});
    w.writeLine(QStringLiteral("Fecha: ") + Doc::_formatDate(at(venta, "fecha")), kTicketCentredCompact);
    w.writeLine(escpos::doubleRule(), kTicketCentredCompact);

    const Json& cliente = at(venta, "cliente");
    // Written even when the name is empty, unlike the labelled lines below it.
    w.writeLine(QStringLiteral("Cliente: ") + textOf(at(cliente, "nombre")), kTicketLeftBoldNormal);
    ticketLabelled(w, QStringLiteral("RTN"), Doc::_clienteRtn(cliente).trimmed());
    ticketLabelled(w, QStringLiteral("Direccion"), Doc::_clienteDireccion(cliente).trimmed());
    ticketLabelled(w, QStringLiteral("Telefono"), textOf(at(cliente, "telefono")).trimmed());
    const Json& vendedor = at(venta, "vendedor");
    const Json& usuario = at(venta, "usuario");
    // The blank line sets the staff apart from the customer and is left out when the sale names
    // neither person.
    if (!vendedor.is_null() || !usuario.is_null()) w.blank();
    if (!vendedor.is_null()) ticketLabelled(w, QStringLiteral("Vendedor"), textOf(at(vendedor, "name")).trimmed());
    if (!usuario.is_null()) ticketLabelled(w, QStringLiteral("Cajero"), textOf(at(usuario, "name")).trimmed());
    w.writeLine(escpos::dashRule(), kTicketLeftNormal);
    w.writeLine(QStringLiteral("DETALLE"), kTicketLeftBoldCompact);

    // Both are gathered while the details are printed and used further down, so the loop must run
    // before the summary.
    double envio = 0;
    double ahorro = 0;
    for (const Json& d : doc.detalles()) {
        const double cantidad = Doc::_toDouble(at(d, "cantidad"));
        // Shipping kept as a detail is not listed as a product: its amount goes to the "Envio" row
        // of the summary. Leaving the loop here also keeps it out of the savings.
        if (Doc::isEnvioLocal(d)) {
            envio += cantidad * Doc::_toDouble(at(d, "precio"));
            continue;
        }
        ahorro += Doc::_ahorroLinea(d);
        w.writeLine(Doc::_getNombreDetalle(d).trimmed(), kTicketLeftBoldNormal);
        // The shown unit price feeds both the "x" text and the row's amount, so the two agree: 3
        // units at 10.50 give 31.50.
        const double unitario = doc.precioMostrado(d);
        QStringList parts;
        const QString codigo = Doc::_getCodigoDetalle(d);
        if (opts.showCodigoBarra && !codigo.isEmpty()) parts << QStringLiteral("Cod: ") + codigo;
        parts << Doc::_fmtCantidad(cantidad) + QStringLiteral(" x ") + Doc::_fmtMoney(unitario);
        // Compact text has its own row width, which must be passed so that the amount ends at the
        // right edge.
        w.writeAmountRow(parts.join(QStringLiteral("  ")), Doc::_fmtMoney(cantidad * unitario), kTicketLeftCompact,
                         escpos::kCompactWidth);
        if (opts.showDescripcion) {
            // Each line of the description becomes a ticket line of its own, and empty ones are
            // dropped to save paper.
            const QStringList desc = Doc::_getDescripcionDetalle(d).split(QLatin1Char('\n'));
            for (const QString& line : desc) {
                const QString t = line.trimmed();
                if (!t.isEmpty()) w.writeLine(t, kTicketLeftCompact);
            }
        }
        if (Doc::muestraPrecioNormal(d))
            w.writeLine(QStringLiteral("Precio normal: L. ") +
                            Doc::_fmtMoney(Doc::precioNormalFromProducto(at(d, "producto"))),
                        kTicketLeftCompact);
    }

    // The totals come from the document and are not summed from the rows above, so the loop's
    // shipping and savings only explain them and are not added again.
    const FacturaTotals totals = doc._facturaTotals();
    const double propina = doc.propina();
    w.writeLine(escpos::dashRule(), kTicketLeftNormal);
    w.writeLine(QStringLiteral("RESUMEN"), kTicketLeftBoldCompact);
    if (envio > 0) w.writeAmountRow(QStringLiteral("Envio"), Doc::_fmtMoney(envio), kTicketLeftNormal);
    w.writeAmountRow(QStringLiteral("Subtotal"), Doc::_fmtMoney(totals.subtotal), kTicketLeftNormal);
    // The small threshold keeps the rounding noise of summed doubles from printing a discount of
    // 0.00; the tip and the closing savings line use the same one.
    if (ahorro > 0.001)
        w.writeAmountRow(QStringLiteral("Descuento"), QStringLiteral("-") + Doc::_fmtMoney(ahorro), kTicketLeftNormal);
    // Taxes are itemised on invoices only; a tax without a name is shown as "Impuesto".
    if (factura) {
        for (const Json& imp : totals.impuestos) {
            const Json& nombre = at(imp, "nombre");
            w.writeAmountRow(nombre.is_null() ? QStringLiteral("Impuesto") : textOf(nombre),
                             Doc::_fmtMoney(Doc::_toDouble(at(imp, "total"))), kTicketLeftNormal);
        }
    }
    // This is the discount held in the totals, a different figure from the savings summed line by
    // line above, so both rows may appear.
    if (totals.descuento > 0)
        w.writeAmountRow(QLatin1String(factura_totals::kEtiquetaDescuentoAplicado),
                         QStringLiteral("-") + Doc::_fmtMoney(totals.descuento), kTicketLeftNormal);
    w.writeAmountRow(QStringLiteral("Total"), Doc::_fmtMoney(totals.total), kTicketLeftBoldNormal);
    // The tip stays outside "Total" and gets a second sum: a total of 200 with a tip of 20 prints
    // 220 as "Total a cobrar".
    if (propina > 0.001) {
        w.writeAmountRow(QStringLiteral("Propina"), Doc::_fmtMoney(propina), kTicketLeftNormal);
        w.writeAmountRow(QStringLiteral("Total a cobrar"), Doc::_fmtMoney(totals.total + propina),
                         kTicketLeftBoldNormal);
    }

    // Kept in a local value because the loop below refers to elements inside it.
    const Json pagos = doc._pagosDisplay();
    if (!pagos.empty()) {
        w.writeLine(escpos::dashRule(), kTicketLeftNormal);
        w.writeLine(QStringLiteral("PAGOS"), kTicketLeftBoldCompact);
        for (const Json& p : pagos) {
            const double monto = Doc::_toDouble(at(p, "monto"));
            w.writeAmountRow(QStringLiteral("Pago (") + textOf(at(p, "metodo")) + QLatin1Char(')'),
                             Doc::_fmtMoney(monto), kTicketLeftNormal);
            // Only methods that involve cash show the money handed over and the change: 100 handed
            // over for a payment of 80 gives 20. When less than the payment is recorded, the
            // change shows as 0 and not as a negative amount.
            if (Doc::_metodoLlevaEfectivo(at(p, "metodo"))) {
                const double entregado = Doc::_toDouble(at(p, "monto_entregado"));
                const double cambio = entregado - monto;
                w.writeAmountRow(QStringLiteral("Efectivo entregado"), Doc::_fmtMoney(entregado), kTicketLeftNormal);
                w.writeAmountRow(QStringLiteral("Cambio"), Doc::_fmtMoney(cambio > 0 ? cambio : 0), kTicketLeftNormal);
            }
        }
    }

    w.writeLine(escpos::doubleRule(), kTicketLeftNormal);
    w.writeLine(QStringLiteral("TOTAL EN LETRAS"), kTicketLeftBoldCompact);
    // Spells the total with the tip, the same sum as "Total a cobrar" when that row is printed.
    w.writeLine(NumeroALetras::numeroALetras(totals.total + propina), kTicketLeftCompact);
    if (ahorro > 0.001) w.writeLine(QStringLiteral("SU AHORRO: L. ") + Doc::_fmtMoney(ahorro), kTicketLeftBoldCompact);

    const Json& cai = at(venta, "cai");
    // The authorisation block needs both an invoice and a CAI map; a receipt ends without it.
    if (factura && cai.is_object()) {
        w.blank();
        w.writeLine(escpos::doubleRule(), kTicketLeftNormal);
        w.writeLine(QStringLiteral("DATOS DEL CAI"), kTicketLeftBoldNormal);
        w.writeLine(QStringLiteral("CAI: ") + textOf(at(cai, "cai")), kTicketLeftCompact);
        w.writeLine(QStringLiteral("Fecha limite: ") + textOf(at(cai, "fecha_limite")), kTicketLeftCompact);
        w.writeLine(QStringLiteral("Rango autorizado:"), kTicketLeftCompact);
        // Both ends of the range pass through the same padding, so they print in one format.
        w.writeLine(Doc::_pad8(Doc::_caiNumeroInicial(cai)) + QStringLiteral(" a ") +
                        Doc::_pad8(Doc::_caiNumeroFinal(cai)),
                    kTicketLeftCompact);
        w.writeLine(QStringLiteral("Original: Cliente. Copia: Obligado Tributario Emisor"), kTicketLeftCompact);
    }
    w.blank();
    w.writeLine(QStringLiteral("Gracias por su compra"), {1, true, true, 0});
    return lines;
}

namespace kitchen {

// A value that is not a boolean counts only when its text is exactly "1", so the text "true" reads
// as false.
bool flagCocina(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    return textOf(value) == QLatin1String("1");
}

// The kitchen's details are maps that are neither combo lines nor shipping. `hasKitchenItems` and
// `buildKitchenEscPosPreviewLines` repeat this test, so a change here must be made in all three,
// or a ticket could be announced and come out without products.
Json kitchenDetalles(const FacturaDocumento& doc) {
    Json out = Json::array();
    for (const Json& d : doc.detalles()) {
        if (!d.is_object()) continue;
        if (flagCocina(at(d, "is_combo_line")) || flagCocina(at(d, "es_envio"))) continue;
        out.push_back(d);
    }
    return out;
}

// Stops at the first detail that qualifies and builds no list, so it is cheaper than asking
// `kitchenDetalles` for its size.
bool hasKitchenItems(const FacturaDocumento& doc) {
    for (const Json& d : doc.detalles()) {
        if (d.is_object() && !flagCocina(at(d, "is_combo_line")) && !flagCocina(at(d, "es_envio"))) return true;
    }
    return false;
}

bool includeKitchenTicketInPrintPreview(const FacturaDocumento& doc) {
    return doc.options().autoPrintKitchenTicket && hasKitchenItems(doc);
}

// The result is not empty: a sale without a customer map, or with a name of blanks, gives "Cliente
// mostrador".
QString kitchenClienteNombre(const FacturaDocumento& doc) {
    const Json& cliente = at(doc.venta(), "cliente");
    const QString n = cliente.is_object() ? textOf(at(cliente, "nombre")).trimmed() : QString();
    return n.isEmpty() ? QStringLiteral("Cliente mostrador") : n;
}

QString kitchenMesaNombre(const FacturaDocumento& doc) {
    return textOf(at(at(doc.venta(), "mesa"), "nombre")).trimmed();
}

namespace {
// The order of the keys is their priority: the first one with text after normalising wins, and the
// others are ignored, not joined.
QString kitchenFirstNote(const Json& map, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        const QString n = Doc::_normalizeDescription(at(map, k));
        if (!n.isEmpty()) return n;
    }
    return QString();
}
}  // namespace

QString kitchenVentaNotas(const FacturaDocumento& doc) {
    return kitchenFirstNote(doc.venta(),
                            {"notas", "observacion", "observaciones", "comentario", "comentarios", "indicaciones"});
}

// A line's note also looks under "nota", before the keys that a sale's notes use.
QString kitchenLineaNota(const Json& detalle) {
    return kitchenFirstNote(
        detalle, {"nota", "notas", "observacion", "observaciones", "comentario", "comentarios", "indicaciones"});
}

// Cuts or pads to the width. "Manzana" at 4 gives "Manz", or "zana" when `right` is set, which
// keeps the end; "Pan" at 5 is padded after the text, or before it when `right` is set.
QString fit(const QString& text, int width, bool right) {
    const QString t = text.trimmed();
    if (t.size() < width) return right ? t.rightJustified(width, QLatin1Char(' ')) : t.leftJustified(width, QLatin1Char(' '));
    return right ? t.right(width) : t.left(width);
}

QString compactRow(const QString& label, const QString& value) {
    const QString v = value.trimmed();
    // The value is kept whole and the label takes what is left after one separating blank: a value
    // of 10 characters leaves the label the width less 11.
    const int room = escpos::kCompactWidth - int(v.size()) - 1;
    // With fewer than 8 characters left, a cut label would say little, so both texts are joined
    // uncut and the row may exceed the width.
    if (room < 8) return label.trimmed() + QLatin1Char(' ') + v;
    return fit(label, room) + QLatin1Char(' ') + v;
}

namespace {

constexpr EscPosWriter::Form kKitchenPlain{0, false, true, 0};
constexpr EscPosWriter::Form kKitchenBold{0, true, true, 0};

void kitchenCompactRow(EscPosLines& lines, const QString& label, const QString& value, bool bold) {
    const QString l = label.trimmed();
    const QString v = value.trimmed();
    // A row with neither text is skipped, so it leaves no blank line on the ticket.
    if (l.isEmpty() && v.isEmpty()) return;
    EscPosPreviewLine r;
    r.text = compactRow(l, v);
    r.bold = bold;
    r.compact = true;
    // The two texts are also stored apart from the padded one, so a reader of the line can place
    // them without splitting it at the blanks.
    r.leftText = l;
    r.rightText = v;
    lines.push_back(std::move(r));
}

void kitchenNoteLines(EscPosWriter& w, const QString& note, const QString& prefix) {
    // The prefix is repeated on each line of the note, so a note of two lines under a product
    // prints two lines starting with "* ".
    for (const QString& line : note.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty()) w.writeLine(prefix + t, kKitchenPlain);
    }
}

}  // namespace

EscPosLines buildKitchenEscPosPreviewLines(const FacturaDocumento& doc) {
    EscPosLines lines;
    EscPosWriter w(lines);
    const Json& venta = doc.venta();
    w.writeLine(QStringLiteral("TICKET COCINA"), {1, true, true, 1});
    // Goes straight into `lines`, the list the writer also appends to, so it must stay between the
    // title and the customer to print there.
    kitchenCompactRow(lines, QStringLiteral("Orden #") + textOf(at(venta, "id")), Doc::_formatDate(at(venta, "fecha")),
                      true);
    const QString cliente = kitchenClienteNombre(doc);
    if (!cliente.isEmpty()) w.writeLine(QStringLiteral("Cliente: ") + cliente, kKitchenBold);
    const QString mesa = kitchenMesaNombre(doc);
    if (!mesa.isEmpty()) w.writeLine(QStringLiteral("Mesa: ") + mesa, kKitchenBold);
    const Json& usuario = at(venta, "usuario");
    const QString cajero = textOf(at(usuario, "name")).trimmed();
    if (!usuario.is_null() && !cajero.isEmpty()) w.writeLine(QStringLiteral("Cajero: ") + cajero, kKitchenPlain);
    const QString notas = kitchenVentaNotas(doc);
    if (!notas.isEmpty()) {
        w.writeLine(QStringLiteral("NOTAS"), kKitchenBold);
        kitchenNoteLines(w, notas, QString());
    }
    w.writeLine(QStringLiteral("PRODUCTOS"), kKitchenBold);
    // Sums only the details that get past the test below, so the closing count matches the
    // products listed: 2 and 3 units give 5.
    double cantidadTotal = 0;
    for (const Json& d : doc.detalles()) {
        if (!d.is_object() || flagCocina(at(d, "is_combo_line")) || flagCocina(at(d, "es_envio"))) continue;
        const double cantidad = Doc::_toDouble(at(d, "cantidad"));
        cantidadTotal += cantidad;
        QString nombre = Doc::_getNombreDetalle(d).trimmed();
        // A product without a name still gets its line, since the kitchen needs the quantity and
        // the note under it.
        if (nombre.isEmpty()) nombre = QStringLiteral("Producto");
        w.writeLine(Doc::_fmtCantidad(cantidad) + QStringLiteral(" x ") + nombre, kKitchenBold);
        const QString nota = kitchenLineaNota(d);
        if (!nota.isEmpty()) kitchenNoteLines(w, nota, QStringLiteral("* "));
    }
    w.writeLine(QStringLiteral("Cantidad total: ") + Doc::_fmtCantidad(cantidadTotal).trimmed(), kKitchenBold);
    w.blank(true);
    return lines;
}

}  // namespace kitchen
