/*
 * Checks the text lines produced for sale tickets and kitchen tickets, from small layout helpers
 * up to whole documents. The document tests turn JSON into a FacturaDocumento, mostly through
 * ticketDoc, pass it to one of the two preview builders, and compare the resulting lines as plain
 * text or look one up by its text or left column. The wrapping and row tests call the escpos
 * helpers directly with a width. Two widths recur in the expected values: 42 columns for normal
 * lines and 56 for compact ones. The tests share no changing state, so they can run in any order.
 */
#include <QTest>

#include "documents/escpos_lines.h"
#include "documents/factura_documento.h"
#include "documents/sale_ticket_lines.h"
#include "support/test_registry.h"

namespace {

// Both texts are spliced in as raw JSON, so the default "null" becomes a JSON null and not a
// string. The two-argument arg() replaces both marks in one pass, so a percent mark inside venta
// is not taken for a placeholder.
FacturaDocumento ticketDoc(const QString& venta, const QString& empresa = "null", DocumentPrintOptions o = {}) {
    return FacturaDocumento(Json::parse(QString(R"({"venta":%1,"empresa":%2})").arg(venta, empresa).toStdString()), o);
}

QStringList ticketTexts(const EscPosLines& lines) {
    QStringList out;
    for (const auto& l : lines) out << l.text;
    return out;
}

// Returns the first line whose whole text matches, or nullptr. The pointer refers into the given
// lines, so they must be held in a variable that outlives it.
const EscPosPreviewLine* ticketFind(const EscPosLines& lines, const QString& text) {
    for (const auto& l : lines)
        if (l.text == text) return &l;
    return nullptr;
}

// leftText is optional, and an empty optional never equals a QString, so lines without columns are
// passed over even when the text searched for is empty.
const EscPosPreviewLine* ticketFindLeft(const EscPosLines& lines, const QString& left) {
    for (const auto& l : lines)
        if (l.leftText == left) return &l;
    return nullptr;
}

// The telephone has blanks around it on purpose: the header is expected to print it trimmed, as
// "Tel. 2222-3333".
const char* const kTicketEmpresa =
    R"({"razon_social":"Comercial Nubra S. de R.L.","direccion":"Col. Palmira, Tegucigalpa","rtn":"08019012345678","telefono":" 2222-3333 ","modo_isv":"exclusivo"})";

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. The names and types in QFETCH must match the columns added there.
class TicketLinesTest : public QObject {
    Q_OBJECT
private slots:
    void wrap_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("pieces");
        // At width 42 the 100 letters split into 42, 42 and 16. The last piece has room left, so "
        // fin" joins it instead of starting a new line.
        const QString word100(100, QLatin1Char('a'));
        QTest::newRow("long word continues with the next words")
            << word100 + " fin" << 42 << QStringList{QString(42, 'a'), QString(42, 'a'), QString(16, 'a') + " fin"};
        QTest::newRow("exact width fits") << QString(42, 'b') << 42 << QStringList{QString(42, 'b')};
        // "uno dos" fills the 7 columns exactly, so "tres" moves on. The tab counts as a blank
        // between words and the outer blanks go.
        QTest::newRow("word wrap joins blanks") << " uno dos\ttres " << 7 << QStringList{"uno dos", "tres"};
        // Runs of blanks inside the row mean its columns matter, so it is cut every 5 characters
        // and not at words. The cut pieces keep their blanks, as in "  ab ", but those at the end
        // of the row are dropped, leaving "gh".
        QTest::newRow("laid-out row cut inside words, leading blanks kept")
            << "  ab  cdefgh  " << 5 << QStringList{"  ab ", " cdef", "gh"};
        // A \r\n pair and a lone \r each count as one break, so the two pairs in a row give a
        // single empty piece between "a" and "b".
        QTest::newRow("blank lines inside survive") << "a\r\n\r\nb\rc" << 10 << QStringList{"a", "", "b", "c"};
        // Empty text gives one empty piece, not an empty list, and so does text of blanks alone in
        // the next row.
        QTest::newRow("empty") << "" << 42 << QStringList{""};
        QTest::newRow("only blanks, laid out") << "    " << 42 << QStringList{""};
        QTest::newRow("typography made plain") << QString::fromUtf8("“a” – ‘b’\u00a0c") << 42
                                               << QStringList{"\"a\" - 'b' c"};
    }
    void wrap() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, pieces);
        QCOMPARE(escpos::wrapEscPosText(text, width), pieces);
    }

    void summaryRows_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("row");
        // Both sides are trimmed first. The value takes 6 columns and the separating blank 1,
        // which leaves 42 - 7 = 35 for the padded label.
        QTest::newRow("padded") << " Total " << " 165.00 " << QString("Total").leftJustified(35) + " 165.00";
        // An 8-character value leaves 42 - 8 - 1 = 33 columns, so the label loses its last 17
        // letters while the amount stays whole.
        QTest::newRow("long label cut to its room")
            << QString(50, 'I') << "1,234.56" << QString(33, 'I') + " 1,234.56";
        // A 32-character value would leave the label 9 columns. The row then drops the padding and
        // keeps the label as given, blanks included: 6 + 1 + 32 = 39 characters.
        QTest::newRow("no room: label, blank, value") << " Pago " << QString(32, '9') << " Pago  " + QString(32, '9');
    }
    void summaryRows() {
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(QString, row);
        QCOMPARE(escpos::summaryRow(label, value), row);
    }

    // The label of 20 characters, a blank and 40 digits make 61, too many for 42 columns, so label
    // and value become separate lines without columns. With "Pago" and 32 digits the sum is 37,
    // and one row with columns is enough.
    void amountRowTooWideBecomesPlainLines() {
        EscPosLines lines;
        escpos::EscPosWriter w(lines);
        w.writeAmountRow("Pago (Transferencia)", QString(40, '9'), {});
        QCOMPARE(int(lines.size()), 2);
        QVERIFY(!lines[0].hasColumns());
        QVERIFY(!lines[1].hasColumns());
        // The writer keeps adding to this same container, so it is emptied to let the next count
        // start from zero.
        lines.clear();
        w.writeAmountRow("Pago", QString(32, '9'), {});
        QCOMPARE(int(lines.size()), 1);
        QCOMPARE(lines[0].leftText, std::optional<QString>("Pago"));
        QVERIFY(lines[0].hasColumns());
    }

    void fullInvoiceTicket() {
        // The amounts trace one sum: 2 x 50 = 100, plus 15% tax added on top, plus 20 of shipping
        // gives 135, and the tip of 5 makes 140 to collect. The customer hands over 200, so the
        // change is 60.
        const QString venta = R"({"id":12,"tipo_documento":"Factura","numero_factura":"000-001-01-00000123",
            "fecha":"2024-03-05 08:05:00","propina":5,
            "cliente":{"nombre":"Juan Pérez","rtn":"0801199012345","telefono":"9999-0000",
                       "direccion_predeterminada":{"direccion":"Col. Centro","ciudad":{"nombre":"Choluteca"}}},
            "sucursal":{"nombre":"Sucursal Centro","direccion":"Calle 1","telefono":"2233-4455"},
            "vendedor":{"name":"Ana"},"usuario":{"name":" Luis "},
            "detalles":[
              {"cantidad":2,"precio":50,"producto":{"nombre":"Café","codigo_barra":"7501"},"impuesto":{"id":1,"nombre":"ISV","porcentaje":15}},
              {"cantidad":1,"precio":20,"es_envio":true}, 7, "suelto", null, []],
            "pagos":[{"metodo":"Efectivo","monto":140,"monto_entregado":200}],
            "cai":{"cai":"ABC-123","fecha_limite":"2024-12-31","numero_inicial":1,"numero_final":"500"}})";
        // The entries that are no maps (after the shipping line) print nothing, as the totals skip them.
        const QStringList got = ticketTexts(buildEscPosPreviewLines(ticketDoc(venta, kTicketEmpresa)));
        // The width defaults to the normal 42 columns; the product row passes 56 because it is
        // printed compact.
        auto amount = [](const QString& l, const QString& v, int width = 42) { return escpos::summaryRow(l, v, width); };
        // The order matters as much as the texts, since the whole list is compared. It also pins
        // some conversions: the address is joined with its city, the cashier's name is trimmed,
        // and the CAI range is padded to eight digits whether it came as the number 1 or the text
        // "500".
        const QStringList expected = {
            "Comercial Nubra S. de R.L.",  // double height keeps the 42 columns
            "Col. Palmira, Tegucigalpa", "RTN: 08019012345678", "Tel. 2222-3333",
            "Sucursal Centro", "Calle 1", "Tel. 2233-4455",
            escpos::doubleRule(), "FACTURA", "000-001-01-00000123", "Fecha: 05/03/2024 08:05 AM", escpos::doubleRule(),
            QString::fromUtf8("Cliente: Juan Pérez"), "RTN: 0801199012345", "Direccion: Col. Centro, Choluteca",
            "Telefono: 9999-0000", "", "Vendedor: Ana", "Cajero: Luis", escpos::dashRule(), "DETALLE",
            QString::fromUtf8("Café"), amount("Cod: 7501  2 x 50.00", "100.00", 56),
            escpos::dashRule(), "RESUMEN", amount("Envio", "20.00"), amount("Subtotal", "100.00"),
            amount("ISV", "15.00"), amount("Total", "135.00"), amount("Propina", "5.00"),
            amount("Total a cobrar", "140.00"),
            escpos::dashRule(), "PAGOS", amount("Pago (Efectivo)", "140.00"), amount("Efectivo entregado", "200.00"),
            amount("Cambio", "60.00"),
            escpos::doubleRule(), "TOTAL EN LETRAS", "ciento cuarenta lempiras con 00 centavos",
            "", escpos::doubleRule(), "DATOS DEL CAI", "CAI: ABC-123", "Fecha limite: 2024-12-31", "Rango autorizado:",
            "00000001 a 00000500", "Original: Cliente. Copia: Obligado Tributario Emisor",
            "", "Gracias por su compra"};
        QCOMPARE(got, expected);
    }

    void headerVariants() {
        const QString venta = R"({"tipo_documento":"factura","numero_factura":"9","sucursal":{"nombre":"Sucursal Centro"},
            "detalles":[{"cantidad":1,"precio":100,"impuesto":{"nombre":"ISV","porcentaje":15}}],"cai":{"cai":"X"}})";
        DocumentPrintOptions t1;
        t1.posTemplate = 1;
        const EscPosLines lines = buildEscPosPreviewLines(ticketDoc(venta, "null", t1));
        QCOMPARE(lines.front().text, escpos::doubleRule());
        const QStringList texts = ticketTexts(lines);
        QVERIFY(!texts.contains("Sucursal Centro"));
        QVERIFY(texts.contains("COMPROBANTE DE VENTA"));
        // contains() compares whole entries, so this looks for a line that is exactly "9", not for
        // the digit inside other lines.
        QVERIFY(!texts.contains("9"));
        QVERIFY(!ticketFindLeft(lines, "ISV"));
        QVERIFY(!texts.contains("DATOS DEL CAI"));
        QVERIFY(texts.contains("Cliente:"));  // the blank after the colon is trimmed
        // The same sale with default options prints the branch again, which shows that the
        // template is what removed it above.
        QVERIFY(ticketTexts(buildEscPosPreviewLines(ticketDoc(venta))).contains("Sucursal Centro"));
    }

    void savingsAndNormalPrice() {
        // The product's own price is 100 and it is sold at 80, so two units save 2 x 20 = 40. That
        // figure must appear both as the negative discount and as the saving.
        const QString venta = R"({"detalles":[{"cantidad":2,"precio":80,"producto":{"nombre":"Camisa","precio":100}}],
            "pagos":[{"metodo":"efectivo","monto":160}]})";
        const EscPosLines lines = buildEscPosPreviewLines(ticketDoc(venta));
        const EscPosPreviewLine* row = ticketFindLeft(lines, "2 x 80.00");
        QVERIFY(row);
        QCOMPARE(row->rightText, std::optional<QString>("160.00"));
        QCOMPARE(row->text.size(), 56);
        QVERIFY(ticketFind(lines, "Precio normal: L. 100.00"));
        const EscPosPreviewLine* descuento = ticketFindLeft(lines, "Descuento");
        QVERIFY(descuento);
        QCOMPARE(descuento->rightText, std::optional<QString>("-40.00"));
        QVERIFY(ticketFind(lines, "SU AHORRO: L. 40.00"));
        // Cash without the amount handed over.
        QCOMPARE(ticketFindLeft(lines, "Efectivo entregado")->rightText, std::optional<QString>("0.00"));
        // With nothing handed over the change stays at zero instead of becoming -160.00.
        QCOMPARE(ticketFindLeft(lines, "Cambio")->rightText, std::optional<QString>("0.00"));
    }

    void descriptionsAndShippingText() {
        DocumentPrintOptions o;
        o.showDescripcion = true;
        o.showCodigoBarra = false;
        // The row has 76 characters, or 72 once trimmed. The double blank in the middle makes it a
        // laid-out row, so it is cut at column 56 inside the y's and leaves 16 for the next line.
        const QString laidOut = "  " + QString(30, 'x') + "  " + QString(40, 'y') + "  ";
        Json venta = Json::parse(R"({"detalles":[{"cantidad":1,"precio":10,"producto":{"nombre":"Pan","codigo_barra":"1"}},
            {"cantidad":1,"precio":5,"es_envio":"1","descripcion":"Envio a domicilio"}]})");
        // Set on the parsed value, not in the JSON text, so the line breaks need no escaping.
        venta["detalles"][0]["producto"]["descripcion"] = ("uno\r\n\r\n  dos  \n" + laidOut).toStdString();
        const FacturaDocumento doc(Json{{"venta", venta}}, o);
        const QStringList texts = ticketTexts(buildEscPosPreviewLines(doc));
        const int at = int(texts.indexOf("uno"));
        QVERIFY(at > 0);
        const QString trimmed = laidOut.trimmed();
        // The empty line between "uno" and "dos" is gone and "dos" has lost its blanks.
        QCOMPARE(texts.mid(at, 4), (QStringList{"uno", "dos", trimmed.left(56), trimmed.mid(56)}));
        QVERIFY(!texts.join('\n').contains("Cod:"));
        // The ticket's shipping test takes only true and 1: the text "1" is a product line.
        QVERIFY(texts.contains("Envio a domicilio"));
    }

    void noTextWiderThanItsLine() {
        QString venta = R"({"tipo_documento":"Factura","numero_factura":"%1","fecha":"2024-01-01T00:00:00Z","propina":12.5,
            "cliente":{"nombre":"%2","rtn":"%1","direccion":"%2","telefono":"%1"},
            "sucursal":{"nombre":"%2","direccion":"%2","telefono":"%1"},"vendedor":{"name":"%2"},"usuario":{"name":"%2"},
            "detalles":[
              {"cantidad":1234.5,"precio":98765.43,"producto":{"nombre":"%2","codigo_barra":"%1","descripcion":"%2<br>%1"},
               "impuesto":{"nombre":"%2","porcentaje":15},"nota":"%2"},
              {"cantidad":3,"precio":"12,5","facturable":{"nombre":"%1"},"impuestos":{"nombre":"ISV 18","porcentaje":18}}],
            "pagos":[{"metodo":"%2","monto":1e9},{"metodo":"Efectivo %2","monto":5,"monto_entregado":1e12}],
            "mesa":{"nombre":"%2"},"notas":"%2",
            "cai":{"cai":"%2","fecha_limite":"%2","rango_inicial":"%1","rango_final":"%1"}})";
        // At 150 letters the word exceeds both 42 and 56 columns, so wrapping at blanks alone
        // cannot make it fit.
        const QString longWord(150, QLatin1Char('W'));
        const QString longText = QString("Producto de nombre muy largo con palabras y %1 mas palabras ").arg(longWord).repeated(2);
        venta = venta.arg(longWord, longText);
        DocumentPrintOptions o;
        o.showDescripcion = true;
        const FacturaDocumento doc = ticketDoc(venta, kTicketEmpresa, o);
        const EscPosLines sale = buildEscPosPreviewLines(doc);
        // Guards the loop below, which would pass without checking anything if the builder
        // returned no lines.
        QVERIFY(sale.size() > 53);
        for (const auto& l : sale)
            QVERIFY2(l.text.size() <= escpos::lineWidth(l.compact, l.size), qPrintable(l.text));
        for (const auto& l : kitchen::buildKitchenEscPosPreviewLines(doc)) {
            if (l.leftText && l.leftText->startsWith("Orden #")) continue;  // a long value may pass the line
            QVERIFY2(l.text.size() <= escpos::lineWidth(l.compact, l.size), qPrintable(l.text));
        }
    }

    void kitchenTicket() {
        // Two entries reach the kitchen, 1.5 and "2", hence the total of 3.5. The combo lines are
        // left out whether flagged "1", 1 or true, and so are the shipping line and the bare text.
        // Unlike the sale ticket, the kitchen takes the text "1" as a shipping mark.
        const QString venta = R"({"id":77,"fecha":"2024-03-05 08:05:00","usuario":{"name":"Luis"},"mesa":{"nombre":" Mesa 4 "},
            "observaciones":"<p>Sin prisa</p>",
            "detalles":[
              {"cantidad":1.5,"precio":10,"producto":{"nombre":"Pollo"},"comentario":"sin sal\n\n  bien cocido "},
              {"cantidad":"2","precio":10,"descripcion":"  ","is_combo_line":false},
              {"cantidad":1,"precio":0,"producto":{"nombre":"Combo"},"is_combo_line":"1"},
              {"cantidad":1,"precio":0,"producto":{"nombre":"Combo B"},"is_combo_line":1},
              {"cantidad":1,"precio":0,"producto":{"nombre":"Combo C"},"is_combo_line":true},
              {"cantidad":1,"precio":50,"es_envio":"1"},
              "texto"]})";
        const FacturaDocumento doc = ticketDoc(venta);
        const EscPosLines lines = kitchen::buildKitchenEscPosPreviewLines(doc);
        // A missing customer becomes "Cliente mostrador", a blank description becomes "Producto",
        // the note loses its HTML tags, and the comment gives one starred line for each line that
        // is not blank.
        const QStringList expected = {"TICKET COCINA",
                                      kitchen::compactRow("Orden #77", "05/03/2024 08:05 AM"),
                                      "Cliente: Cliente mostrador",
                                      "Mesa: Mesa 4",
                                      "Cajero: Luis",
                                      "NOTAS",
                                      "Sin prisa",
                                      "PRODUCTOS",
                                      "1.5 x Pollo",
                                      "* sin sal",
                                      "* bien cocido",
                                      "2 x Producto",
                                      "Cantidad total: 3.5",
                                      ""};
        QCOMPARE(ticketTexts(lines), expected);
        QCOMPARE(lines.front().size, 1);
        QVERIFY(lines.back().compact);
        QVERIFY(lines[1].hasColumns());
        QCOMPARE(int(kitchen::kitchenDetalles(doc).size()), 2);
        QVERIFY(kitchen::hasKitchenItems(doc));
        // The preview needs both the option and something to cook: here the option is off, and in
        // the last check it is on but the sale has no items.
        QVERIFY(!kitchen::includeKitchenTicketInPrintPreview(doc));
        DocumentPrintOptions auto_;
        auto_.autoPrintKitchenTicket = true;
        QVERIFY(kitchen::includeKitchenTicketInPrintPreview(ticketDoc(venta, "null", auto_)));
        QVERIFY(!kitchen::includeKitchenTicketInPrintPreview(ticketDoc(R"({"detalles":[]})", "null", auto_)));
    }

    void kitchenEdges() {
        const EscPosLines lines =
            kitchen::buildKitchenEscPosPreviewLines(ticketDoc(R"({"id":5,"mesa":{"nombre":""},"cliente":{"nombre":"Ana"}})"));
        // Without a date the right side is empty: the label is padded to 55, one blank follows,
        // and the line does not count as having columns.
        QCOMPARE(lines[1].text, QString("Orden #5").leftJustified(55) + " ");
        QVERIFY(!lines[1].hasColumns());
        const QStringList texts = ticketTexts(lines);
        QCOMPARE(texts, (QStringList{"TICKET COCINA", lines[1].text, "Cliente: Ana", "PRODUCTOS", "Cantidad total: 0", ""}));
        // With true the text is set to the right: it is trimmed, then keeps its last characters if
        // too long or gets blanks in front if too short.
        QCOMPARE(kitchen::fit("  abcdef ", 3, true), QString("def"));
        QCOMPARE(kitchen::fit("ab", 4, true), QString("  ab"));
        // 8 + 1 + 48 = 57, one more than the compact width, yet neither side is cut.
        QCOMPARE(kitchen::compactRow("Orden #1", QString(48, '9')), "Orden #1 " + QString(48, '9'));
    }

    void flagsOfTheKitchen_data() {
        // Each flag is JSON source, so 1 and "1" with quotes are different values. Both count as
        // set, but the text "true" does not.
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("set");
        QTest::newRow("true") << "true" << true;
        QTest::newRow("text 1") << R"("1")" << true;
        QTest::newRow("number 1") << "1" << true;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("text true") << R"("true")" << false;
        QTest::newRow("none") << "null" << false;
    }
    void flagsOfTheKitchen() {
        QFETCH(QString, flag);
        QFETCH(bool, set);
        QCOMPARE(kitchen::flagCocina(Json::parse(flag.toStdString())), set);
    }
};

VOK_TEST(TicketLinesTest)
#include "ticket_lines_tests.moc"
