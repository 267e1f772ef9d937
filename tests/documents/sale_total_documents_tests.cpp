/*
 * Follows one discounted sale from the cart to paper and checks that every stage shows the same
 * money. Each row builds a cart and the matching stored sale from the same products, takes the
 * charged total from the cart, and puts it into the sale record. The totals read back from that
 * record are compared with the cart, then searched for in the thermal ticket, the receipt PDF and
 * the letter PDF. A last test covers a stored total above the sum of the lines.
 */
#include <tuple>

#include <QRegularExpression>
#include <QTest>

#include "documents/cents.h"
#include "documents/escpos_lines.h"
#include "documents/factura_documento.h"
#include "documents/factura_totals.h"
#include "documents/moneda_carta.h"
#include "documents/numero_letras.h"
#include "documents/pos_totales.h"
#include "documents/sale_ticket_lines.h"
#include "models/cart_item.h"
#include "printing/factura_carta_pdf.h"
#include "printing/recibo_pos_pdf.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

using cart_item::CartItem;

namespace {

// Text taken from a PDF can have blanks and line breaks where the layout put them, so both the
// page text and the wanted phrase go through here before a search. The argument is a copy, so the
// caller's string stays as it was.
QString saleDocsCompact(QString t) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return t.remove(blanks);
}

// Pages are joined with a newline so that words at a page edge don't run together.
QString saleDocsPdfText(const QByteArray& pdf) {
    vok::test::PdfReader reader(pdf);
    QString out;
    for (int p = 0; p < reader.pageCount(); ++p) out += reader.text(p) + QLatin1Char('\n');
    return out;
}

// The right column of the ticket's amount row `left`; empty when the ticket has none.
QString saleDocsTicketAmount(const EscPosLines& lines, const QString& left) {
    // Both columns are optional, so they are tested before being read. The first row with this
    // exact label wins.
    for (const auto& l : lines)
        if (l.leftText && *l.leftText == left && l.rightText) return *l.rightText;
    return {};
}

const Json kSaleDocsLempira = {{"nombre", "Lempira"}, {"nombre_plural", "Lempiras"}, {"simbolo", "L."},
                               {"codigo", "HNL"},     {"tasa_cambio", 1}};

}  // namespace

// A sale whose stored total carries the backend's combo discount: every document prints
// the cart's total, tax and amount in words, with the discount on its own line, so the
// lines, the discount, the tax and the total add up on the paper.
class SaleTotalDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    // Totals are worked out by hand, apart from the code under test. The combo is typed as qint64
    // in the rows because the column accepts no other integer type.
    void everyDocumentPrintsTheChargedTotal_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("tipo");
        // "precio cantidad tasa; ...", tasa 0 for an exempt product.
        QTest::addColumn<QString>("lineas");
        QTest::addColumn<qint64>("combosCents");
        QTest::addColumn<QString>("totalEsperado");
        // Tax is inside the prices: 85 + 68 = 153, less 2.50 gives 150.50.
        QTest::newRow("inclusive invoice, coffee and exempt rice, combo 2.50")
            << "inclusivo" << "Factura" << "85 1 15; 68 1 0" << qint64(250) << "150.50";
        // Lines are 85 + 49 + 125 = 259 and tax is 38.85. The combo comes off after tax: 297.85 -
        // 25.90 = 271.95.
        QTest::newRow("exclusive invoice, combo 25.90")
            << "exclusivo" << "Factura" << "85 1 15; 24.50 2 15; 125 1 15" << qint64(2590) << "271.95";
        QTest::newRow("receipt, combo 10") << "inclusivo" << "Recibo" << "50 2 15" << qint64(1000) << "90.00";
    }
    void everyDocumentPrintsTheChargedTotal() {
        QFETCH(QString, modo);
        QFETCH(QString, tipo);
        QFETCH(QString, lineas);
        QFETCH(qint64, combosCents);
        QFETCH(QString, totalEsperado);

        // The cart as the point of sale holds it, and its totals.
        std::vector<CartItem> items;
        Json detalles = Json::array();
        QStringList importesDeLinea;
        for (const QString& l : lineas.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Trimming matters: after the split at ";" the second line starts with a space, which
            // would add an empty first part and shift price, quantity and rate by one.
            const QStringList v = l.trimmed().split(QLatin1Char(' '));
            const double precio = v[0].toDouble(), tasa = v[2].toDouble();
            const qint64 cantidad = v[1].toLongLong();
            // An exempt product still has an active tax, at rate 0, rather than none.
            const Json impuesto = tasa > 0 ? Json{{"id", 1}, {"nombre", "ISV 15%"}, {"porcentaje", tasa}, {"activo", true}}
                                           : Json{{"id", 2}, {"nombre", "Exento"}, {"porcentaje", 0}, {"activo", true}};
            // Ids count from 1 and rely on the item being added to `items` after this.
            const Json producto = {{"id", qint64(items.size() + 1)},
                                   {"nombre", "Producto " + std::to_string(items.size() + 1)},
                                   {"precio", precio},
                                   {"impuestos", impuesto}};
            items.push_back(CartItem{productos_model::Producto::fromJson(producto), cantidad, precio, false});
            // The line has no tax of its own, so the invoice must find it under the product.
            detalles.push_back({{"producto_id", producto["id"]}, {"producto", producto}, {"cantidad", cantidad}, {"precio", precio}});
            importesDeLinea << FacturaDocumento::_fmtMoney(precio * double(cantidad));
        }
        pos_totales::Entrada e;
        // Only a pointer is stored, so `items` has to live until the totals are calculated.
        e.items = &items;
        e.modoIsv = modo;
        e.tipoDocumento = tipo;
        e.descuentoCombosCents = combosCents;
        const pos_totales::Totales pos = pos_totales::calcular(e);
        // Ties the cart to the hand-worked figure first; the later checks use the cart as their
        // reference.
        QCOMPARE(pos_totales::moneyCents(pos.total), QStringLiteral("L. ") + totalEsperado);

        // The sale as the backend stores it: its lines, the combo discount and the total charged.
        const double total = double(pos.total) / 100.0;
        // The stored subtotal equals the charged total, discount and tax included, so it can't
        // serve as the base before tax. The right subtotal has to come from the lines.
        Json venta = {{"id", 41},
                      {"tipo_documento", tipo.toStdString()},
                      {"numero_factura", "000-001-01-00000041"},
                      {"detalles", detalles},
                      {"descuento_combos", double(combosCents) / 100.0},
                      {"subtotal", total},
                      {"total", total},
                      {"pagos", Json::array({{{"metodo", "Efectivo"}, {"monto", total}, {"monto_entregado", total}}})},
                      {"moneda", kSaleDocsLempira}};
        if (tipo == QLatin1String("Factura"))
            venta["cai"] = {{"cai", "ABC123-XYZ"}, {"prefijo", "000-001-01"}, {"rango_inicial", 1}, {"rango_final", 500},
                            {"fecha_limite", "2027-06-30"}};
        // The document receives nothing but this record, so `modo_isv` under `empresa` is how it
        // learns whether prices include tax.
        const Json record = {{"venta", venta},
                             {"empresa", {{"razon_social", "Pulpería La Esquina"}, {"rtn", "08019012345678"},
                                          {"modo_isv", modo.toStdString()}}}};
        const FacturaDocumento doc(record);

        // The invoice's figures are the cart's, and they add up.
        const FacturaTotals t = doc._facturaTotals();
        QCOMPARE(t.total, total);
        // These compare formatted money, so differences in the doubles too small to print don't
        // matter.
        QCOMPARE(pos_totales::money(t.isv), pos_totales::moneyCents(pos.impuesto));
        QCOMPARE(pos_totales::money(t.subtotal), pos_totales::moneyCents(pos.subtotal));
        QCOMPARE(pos_totales::money(t.descuento), pos_totales::moneyCents(pos.combos));
        // In the first row this is 15300 - 250 = 15050 cents. The two fallbacks differ on purpose:
        // if both conversions failed, the check would still fail.
        QCOMPARE(cents::toCents(t.subtotal + t.envio + t.isv - t.descuento).value_or(-1), cents::toCents(t.total).value_or(-2));

        const QString totalText = FacturaDocumento::_fmtMoney(total);
        const QString isvText = FacturaDocumento::_fmtMoney(t.isv);
        const QString descuentoText = FacturaDocumento::_fmtMoney(t.descuento);
        const QString palabras = NumeroALetras::numeroALetras(total);
        // What the documents printed before: the lines and tax summed, the discount forgotten.
        const QString sinDescuento = FacturaDocumento::_fmtMoney(t.subtotal + t.envio + t.isv);
        const QString etiqueta = QLatin1String(factura_totals::kEtiquetaDescuentoAplicado);
        const bool factura = tipo == QLatin1String("Factura");

        // Thermal ticket.
        const EscPosLines ticket = buildEscPosPreviewLines(doc);
        // On the ticket the discount is printed with a minus sign, while `t.descuento` itself is
        // positive.
        QCOMPARE(saleDocsTicketAmount(ticket, QStringLiteral("Total")), totalText);
        QCOMPARE(saleDocsTicketAmount(ticket, etiqueta), QStringLiteral("-") + descuentoText);
        if (factura) QCOMPARE(saleDocsTicketAmount(ticket, QStringLiteral("ISV 15%")), isvText);
        // The words must fill a whole ticket line, not just occur within one.
        bool enPalabras = false;
        for (const auto& l : ticket) enPalabras = enPalabras || l.text == palabras;
        QVERIFY2(enPalabras, qPrintable(palabras));

        // 75 mm receipt (the invoice screen shows this same PDF) and letter invoice.
        const QString recibo = saleDocsCompact(saleDocsPdfText(recibo_pos::buildPdf(doc, {})));
        factura_carta::Entrada carta;
        // Unlike the other two documents, the letter is built from the raw record and is given its
        // currency separately.
        carta.record = record;
        carta.moneda = kSaleDocsLempira;
        const QString letter = saleDocsCompact(saleDocsPdfText(factura_carta::buildPdf(carta)));
        const moneda_carta::Terminos cur = moneda_carta::terminos(kSaleDocsLempira, 1);
        // The letter words the amount with the names from its currency data, so its expected
        // sentence is built apart from the default one.
        const QString palabrasCarta = NumeroALetras::numeroALetras(total, cur.plural, cur.singular);
        for (const auto& [nombre, texto, enLetras] :
             {std::tuple{"receipt", recibo, palabras}, std::tuple{"letter", letter, palabrasCarta}}) {
            QVERIFY2(texto.contains(saleDocsCompact(etiqueta)), nombre);
            QVERIFY2(texto.contains(descuentoText), nombre);
            QVERIFY2(texto.contains(totalText), nombre);
            if (factura) QVERIFY2(texto.contains(isvText), nombre);
            // Letter case is ignored because a document may print the words in another case. The
            // message includes the page text to show what was found instead.
            QVERIFY2(texto.contains(saleDocsCompact(enLetras), Qt::CaseInsensitive),
                     qPrintable(QString::fromLatin1(nombre) + QLatin1Char(' ') + enLetras + QLatin1Char('\n') + texto));
            // The sum without discount must not appear, unless a line really has that amount. In
            // the receipt row 2 x 50 = 100.00 is both the line and the undiscounted sum, so the
            // check is skipped there.
            if (!importesDeLinea.contains(sinDescuento))
                QVERIFY2(!texto.contains(sinDescuento), qPrintable(QString::fromLatin1(nombre) + texto));
        }
    }

    // The lines give 100 and the stored total is 120. The difference is not turned into a negative
    // discount, and the total follows the lines.
    void aStoredTotalAtOrAboveTheLinesIsNoDiscount() {
        const Json venta = Json::parse(
            R"({"tipo_documento":"Recibo","detalles":[{"cantidad":2,"precio":50}],"total":120,"descuento_combos":0})");
        const FacturaTotals t = calculateFacturaTotals(venta, &FacturaDocumento::_isImpuestoActivo);
        QCOMPARE(t.descuento, 0.0);
        QCOMPARE(t.total, 100.0);
    }
};

VOK_TEST(SaleTotalDocumentsTest)
#include "sale_total_documents_tests.moc"
