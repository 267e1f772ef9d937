/*
 * Checks the rules by which FacturaDocumento turns a stored sale and company into the values and
 * texts of a printed document. Rules that take one JSON value share a table: a row names the rule,
 * docRules finds the matching function, and its result is compared as text. The other tests build
 * a whole document, mostly through docOf, because their results depend on the company's tax mode,
 * the print options or several lines together. No state passes from one test to the next.
 */
#include <QTest>

#include <functional>
#include <map>
#include <stdexcept>

#include "documents/factura_documento.h"
#include "support/test_registry.h"

using Doc = FacturaDocumento;

namespace {

Json docJson(const QString& text) { return Json::parse(text.toStdString()); }

// Twelve significant digits hide binary noise, and the 'g' format drops trailing zeros, so 40.0 is
// written "40" in the tables.
QString docNum(double v) { return QString::number(v, 'g', 12); }

// Each rule as text of its JSON argument, so one table covers them all.
const std::map<QString, std::function<QString(const Json&)>>& docRules() {
    // Built once, on first use. Rules that return JSON are dumped, so an expected text keeps its
    // quotes and a missing value reads "null". The two _fmt rules read a double directly and
    // therefore need a JSON number as argument.
    static const std::map<QString, std::function<QString(const Json&)>> rules = {
        {"_toDouble", [](const Json& v) { return docNum(Doc::_toDouble(v)); }},
        {"_fmtCantidad", [](const Json& v) { return Doc::_fmtCantidad(v.get<double>()); }},
        {"_fmtMoney", [](const Json& v) { return Doc::_fmtMoney(v.get<double>()); }},
        {"_formatDate", [](const Json& v) { return Doc::_formatDate(v); }},
        {"_getNombreDetalle", [](const Json& v) { return Doc::_getNombreDetalle(v); }},
        {"_getCodigoDetalle", [](const Json& v) { return Doc::_getCodigoDetalle(v); }},
        {"_getDescripcionDetalle", [](const Json& v) { return Doc::_getDescripcionDetalle(v); }},
        {"_normalizeDescription", [](const Json& v) { return Doc::_normalizeDescription(v); }},
        {"isEnvioLocal", [](const Json& v) { return QString(Doc::isEnvioLocal(v) ? "true" : "false"); }},
        {"_isImpuestoActivo", [](const Json& v) { return QString(Doc::_isImpuestoActivo(v) ? "true" : "false"); }},
        {"precioNormalFromProducto", [](const Json& v) { return docNum(Doc::precioNormalFromProducto(v)); }},
        {"_ahorroLinea", [](const Json& v) { return docNum(Doc::_ahorroLinea(v)); }},
        {"_clienteRtn", [](const Json& v) { return Doc::_clienteRtn(v); }},
        {"_clienteDireccionPrincipal",
         [](const Json& v) { return QString::fromStdString(Doc::_clienteDireccionPrincipal(v).dump()); }},
        {"_direccionParte", [](const Json& v) { return Doc::_direccionParte(v); }},
        {"_clienteDireccion", [](const Json& v) { return Doc::_clienteDireccion(v); }},
        {"_caiNumeroInicial", [](const Json& v) { return QString::fromStdString(Doc::_caiNumeroInicial(v).dump()); }},
        {"_caiNumeroFinal", [](const Json& v) { return QString::fromStdString(Doc::_caiNumeroFinal(v).dump()); }},
        {"_pad8", [](const Json& v) { return Doc::_pad8(v); }},
        {"_metodoLlevaEfectivo", [](const Json& v) { return QString(Doc::_metodoLlevaEfectivo(v) ? "true" : "false"); }},
        {"deliveredComputed", [](const Json& v) { return docNum(Doc::deliveredComputed(v)); }},
    };
    return rules;
}

// venta and empresa are JSON text put into the record as they are. Passing both to a single arg
// call fills them in one pass, so a "%2" inside venta would not be replaced.
Doc docOf(const QString& venta, const QString& empresa = "null", DocumentPrintOptions o = {}) {
    return Doc(docJson(QString(R"({"venta":%1,"empresa":%2})").arg(venta, empresa)), o);
}

}  // namespace

class FacturaDocumentoTest : public QObject {
    Q_OBJECT
private slots:
    void rules_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("expected");
        // The argument is decoded as UTF-8 because some rows hold accented letters, and it must be
        // valid JSON, so a text argument carries its own quotes.
        auto row = [](const char* name, const char* rule, const char* arg, const QString& expected) {
            QTest::newRow(name) << QString(rule) << QString::fromUtf8(arg) << expected;
        };
        row("number 12", "_toDouble", "12", "12");
        row("decimal comma", "_toDouble", R"("1,5")", "1.5");
        // A comma is accepted as the decimal sign, as in "1,5", but not as a thousands separator:
        // this text gives 0, not 1234.5.
        row("grouped text", "_toDouble", R"("1,234.50")", "0");
        row("abc", "_toDouble", R"("abc")", "0");
        // A boolean is not a number here: true gives 0 rather than 1.
        row("boolean", "_toDouble", "true", "0");
        row("none", "_toDouble", "null", "0");
        // Texts that spell NaN or infinity, or overflow a double, give 0, so a single bad field
        // cannot spoil the sums.
        row("nan text", "_toDouble", R"("nan")", "0");
        row("inf text", "_toDouble", R"("inf")", "0");
        row("overflowing text", "_toDouble", R"("1e999")", "0");
        row("padded", "_toDouble", R"(" 2.5 ")", "2.5");

        row("whole quantity", "_fmtCantidad", "2.0", "2");
        row("fraction", "_fmtCantidad", "2.5", "2.5");
        row("negative whole", "_fmtCantidad", "-3.0", "-3");
        row("quarter", "_fmtCantidad", "0.25", "0.25");

        row("grouped money", "_fmtMoney", "1234.5", "1,234.50");
        row("negative money", "_fmtMoney", "-12", "-12.00");
        row("zero money", "_fmtMoney", "0", "0.00");
        // Same rounding as for cents: the stored double is just under 1.005 and still prints as
        // 1.01, and negative ties move away from zero.
        row("tie goes up", "_fmtMoney", "1.005", "1.01");
        row("negative tie", "_fmtMoney", "-0.125", "-0.13");

        // Honduras is six hours behind UTC, so 18:30 becomes 12:30 PM.
        row("zulu date in Honduras time", "_formatDate", R"("2024-03-05T18:30:00Z")", "05/03/2024 12:30 PM");
        // 01:30 at +02:00 is 23:30 UTC on the 4th, which is 17:30 in Honduras, so the printed day
        // changes too.
        row("offset date in Honduras time", "_formatDate", R"("2024-03-05T01:30:00+02:00")", "04/03/2024 05:30 PM");
        // A time without an offset is taken as local already and is not shifted.
        row("local date", "_formatDate", R"("2024-03-05 08:05:00")", "05/03/2024 08:05 AM");
        row("afternoon with fraction", "_formatDate", R"("2024-03-05 18:05:00.000000")", "05/03/2024 06:05 PM");
        // Text that cannot be read as a date is printed unchanged, so the stored value is not
        // lost.
        row("not a date", "_formatDate", R"("mañana")", QString::fromUtf8("mañana"));
        row("empty date", "_formatDate", R"("")", "");
        row("no date", "_formatDate", "null", "");

        // A product name of spaces does not end the search, and the billable's name is used.
        row("billable named after blank product", "_getNombreDetalle",
            R"({"producto":{"nombre":"  "},"facturable":{"nombre":"Servicio"}})", "Servicio");
        // Names are only trimmed. Tags are handled for descriptions alone, by
        // _normalizeDescription.
        row("description keeps tags", "_getNombreDetalle", R"({"descripcion":" <b>Hola</b> "})", "<b>Hola</b>");
        row("no map name", "_getNombreDetalle", "5", "");

        row("code from product", "_getCodigoDetalle", R"({"producto":{"codigoBarra":7501}})", "7501");
        // Unlike names, a codigo_barra that is present but empty ends the search, and codigoBarra
        // is not tried.
        row("blank codigo_barra wins", "_getCodigoDetalle", R"({"producto":{"codigo_barra":"","codigoBarra":"7501"}})", "");
        row("line before product", "_getCodigoDetalle", R"({"barcode":" 11 ","producto":{"codigo_barra":"22"}})", "11");

        // The closing and opening paragraph tags between the words yield one line break, not two.
        // The line's own description is used only when the product's is blank.
        row("product description normalised", "_getDescripcionDetalle",
            R"({"producto":{"descripcion":"<p>Rojo</p><p>Grande</p>"},"descripcion":"x"})", "Rojo\nGrande");
        row("line description as last resort", "_getDescripcionDetalle", R"({"producto":{"descripcion":" "},"descripcion":"x"})",
            "x");

        row("break tags", "_normalizeDescription", R"("a<br>b<BR>c<br/>d< br />e")", "a\nb\nc\nd\ne");
        row("paragraphs", "_normalizeDescription", R"("<p>uno</p><P>dos</ p >")", "uno\ndos");
        // Longer runs of breaks shrink to two, which leaves one blank line at most.
        row("four breaks become two", "_normalizeDescription", R"("a\n\n\n\nb")", "a\n\nb");
        row("only nbsp", "_normalizeDescription", R"("&nbsp;")", "");
        // &amp; is decoded before &lt;, so "&amp;lt;" first becomes "&lt;" and then "<". The
        // reverse order would leave "&lt;" in the print.
        row("entities in order", "_normalizeDescription", R"("&amp;lt; &gt; &lt;")", "< > <");
        row("none", "_normalizeDescription", "null", "");

        row("shipping true", "isEnvioLocal", R"({"es_envio":true})", "true");
        row("shipping real one", "isEnvioLocal", R"({"es_envio":1.0})", "true");
        // The number 1.0 marks shipping but the text "1" does not, so this flag is stricter than
        // _isImpuestoActivo.
        row("shipping text one", "isEnvioLocal", R"({"es_envio":"1"})", "false");

        // A tax counts as active unless it is clearly switched off, so null and empty text leave
        // it on. The argument doubles as the row name.
        for (const char* a : {"null", "true", R"("1")", R"("si")", R"("")"}) row(a, "_isImpuestoActivo", a, "true");
        // Texts that switch a tax off are compared without regard to case or outer spaces.
        for (const char* i : {"false", "0", R"("0")", R"(" FALSE ")", R"("No")"}) row(i, "_isImpuestoActivo", i, "false");

        // A price of 0 is a real price and ends the search; null moves on to the next key, as the
        // following row shows.
        row("precio 0 wins", "precioNormalFromProducto", R"({"precio":0,"precio_venta":10})", "0");
        row("precio_lista after nulls", "precioNormalFromProducto", R"({"precio":null,"precio_lista":"12,5"})", "12.5");
        // Normal price less charged price, times the quantity: (100 - 80) * 2 = 40.
        row("savings", "_ahorroLinea", R"({"cantidad":2,"precio":80,"producto":{"precio":100}})", "40");
        row("no savings at zero quantity", "_ahorroLinea", R"({"cantidad":0,"precio":80,"producto":{"precio":100}})", "0");

        row("rtn trimmed", "_clienteRtn", R"({"rtn":" 0801 "})", "0801");
        // The number 1 marks the default address but the text "true" does not, so B is chosen
        // although A comes first.
        row("second default address", "_clienteDireccionPrincipal",
            R"({"direcciones":[{"predeterminada":"true","direccion":"A"},{"predeterminada":1,"direccion":"B"}]})",
            R"({"predeterminada":1,"direccion":"B"})");
        // An only address is used even when it is marked as not the default.
        row("single unmarked address", "_clienteDireccionPrincipal", R"({"direcciones":[{"predeterminada":0}]})",
            R"({"predeterminada":0})");
        row("no address", "_clienteDireccionPrincipal", R"({"direcciones":[]})", "null");
        row("part map name", "_direccionParte", R"({"name":"","nombre":" Tegucigalpa "})", "Tegucigalpa");
        // The empty departamento is skipped together with its separator, so no comma is left
        // hanging.
        row("address parts joined", "_clienteDireccion",
            R"({"direccion_predeterminada":{"direccion":"Col. Centro","ciudad":{"nombre":"Choluteca"},"departamento":""}})",
            "Col. Centro, Choluteca");
        // Without an address in the list, the customer's own direccion field is used.
        row("own address trimmed", "_clienteDireccion", R"({"direcciones":[],"direccion":"  Barrio Abajo "})",
            "Barrio Abajo");

        // null in numero_inicial falls back to rango_inicial, and the value keeps its JSON kind: 5
        // stays a number, with no padding.
        row("start from rango", "_caiNumeroInicial", R"({"numero_inicial":null,"rango_inicial":5})", "5");
        row("end as stored", "_caiNumeroFinal", R"({"numero_final":"000-001"})", R"("000-001")");
        row("eight digits stay", "_pad8", R"("12345678")", "12345678");
        // Short numbers are filled with zeros to eight places; longer ones are not cut, so a
        // complete fiscal number prints whole.
        row("seven zeros and a 7", "_pad8", "7", "00000007");
        row("none pads", "_pad8", "null", "00000000");
        row("long fiscal number", "_pad8", R"("000-001-01-00000123")", "000-001-01-00000123");
        // The word is searched for inside the method's name, in any case, so wording around it
        // does not matter.
        row("cash lower case", "_metodoLlevaEfectivo", R"(" pago EFECTIVO ")", "true");
        row("card", "_metodoLlevaEfectivo", R"("Tarjeta")", "false");
        // The amount handed over is used when there is one. A stored 0 means it was not recorded,
        // so the payment's own amount, 100, stands in.
        row("delivered", "deliveredComputed", R"({"monto":100,"monto_entregado":200})", "200");
        row("delivered falls back", "deliveredComputed", R"({"monto":100,"monto_entregado":0})", "100");
    }
    void rules() {
        QFETCH(QString, rule);
        QFETCH(QString, arg);
        QFETCH(QString, expected);
        // A rule name missing from the map makes at throw, so a misspelt row fails instead of
        // being passed over.
        QCOMPARE(docRules().at(rule)(docJson(arg)), expected);
    }

    void pagosDisplay_data() {
        QTest::addColumn<QString>("pagos");
        QTest::addColumn<QString>("expected");
        // 100 and 100.0 count as the same amount. The first entry is kept, with its number as
        // written.
        QTest::newRow("identical card payments show once")
            << R"([{"metodo":"Tarjeta","monto":100},{"metodo":"Tarjeta","monto":100.0}])" << R"([{"metodo":"Tarjeta","monto":100}])";
        // Of two cash entries that otherwise match, the one with the cash handed over is kept, as
        // it says more.
        QTest::newRow("cash stored without and with the cash handed over")
            << R"([{"metodo":"Efectivo","monto":100},{"metodo":"Efectivo","monto":100,"monto_entregado":200}])"
            << R"([{"metodo":"Efectivo","monto":100,"monto_entregado":200}])";
        QTest::newRow("different receipts both show")
            << R"([{"metodo":"Efectivo","monto":100,"recibo":"A"},{"metodo":"Efectivo","monto":100,"recibo":"B"}])"
            << R"([{"metodo":"Efectivo","monto":100,"recibo":"A"},{"metodo":"Efectivo","monto":100,"recibo":"B"}])";
        // Grouping matches "Efectivo" exactly, while _metodoLlevaEfectivo ignores case, so both of
        // these entries stay.
        QTest::newRow("lower-case efectivo is never grouped")
            << R"([{"metodo":"efectivo","monto":100},{"metodo":"efectivo","monto":100,"monto_entregado":200}])"
            << R"([{"metodo":"efectivo","monto":100},{"metodo":"efectivo","monto":100,"monto_entregado":200}])";
        // Both amounts come to 101 cents. Rounding serves the comparison only: the kept entry
        // still says 1.005.
        QTest::newRow("signature uses cents: 1.005 equals 1.01")
            << R"([{"metodo":"Tarjeta","monto":1.005},{"metodo":"Tarjeta","monto":"1.01"}])"
            << R"([{"metodo":"Tarjeta","monto":1.005}])";
        QTest::newRow("not a list") << R"("x")" << "[]";
        // Entries that are not objects are dropped. An object with an unreadable amount stays,
        // with its text untouched.
        QTest::newRow("entries that are no maps") << R"([1,null,{"metodo":"Tarjeta","monto":"nan"}])"
                                                  << R"([{"metodo":"Tarjeta","monto":"nan"}])";
    }
    void pagosDisplay() {
        QFETCH(QString, pagos);
        QFETCH(QString, expected);
        const Doc d = docOf(QString(R"({"pagos":%1})").arg(pagos));
        QCOMPARE(QString::fromStdString(d._pagosDisplay().dump()), QString::fromStdString(docJson(expected).dump()));
    }

    // The sale must be an object, whereas the company may be absent or null. A company of any
    // other kind tried here is refused.
    void readsTheRecord_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("valid");
        QTest::newRow("no empresa") << R"({"venta":{}})" << true;
        QTest::newRow("null empresa") << R"({"venta":{},"empresa":null})" << true;
        QTest::newRow("null venta") << R"({"venta":null,"empresa":{}})" << false;
        QTest::newRow("venta list") << R"({"venta":[]})" << false;
        QTest::newRow("empresa text") << R"({"venta":{},"empresa":"x"})" << false;
        QTest::newRow("record no map") << R"([1])" << false;
    }
    void readsTheRecord() {
        QFETCH(QString, record);
        QFETCH(bool, valid);
        bool built = false;
        try {
            Doc d(docJson(record));
            // Reached only when the constructor did not throw. An exception other than
            // invalid_argument is not caught and fails the row.
            built = true;
        } catch (const std::invalid_argument&) {
        }
        QCOMPARE(built, valid);
    }

    void derivedValues() {
        // Prices include tax: the lines come to 115 + 2 * 80 + 50 = 325. The first holds 115 /
        // 1.15 = 100 before tax, and shipping stays out of the subtotal, so that is 100 + 160 =
        // 260.
        const QString venta = R"({"tipo_documento":"Factura","propina":"10,5","detalles":[
            {"cantidad":1,"precio":115,"impuesto":{"id":1,"nombre":"ISV","porcentaje":15}},
            {"cantidad":2,"precio":80,"producto":{"precio":100}},
            {"cantidad":1,"precio":50,"producto":{"precio":60},"es_envio":true}],"pagos":null})";
        const Doc d = docOf(venta, R"({"modo_isv":" Inclusivo "})");
        QVERIFY(d._isvInclusivo());
        QCOMPARE(d.propina(), 10.5);
        QCOMPARE(d.subtotal(), 260.0);
        QCOMPARE(d.total(), 325.0);
        // The tip, read from "10,5", is added on top of the total: 325 + 10.5.
        QCOMPARE(d.totalCobro(), 335.5);
        QCOMPARE(int(d.impuestosDetalle().size()), 1);
        QCOMPARE(int(d.pagos().size()), 0);
        // (100 - 80) * 2 from the second line and 60 - 50 from shipping; the first has no product
        // price to compare with.
        QCOMPARE(d.ahorroTotalVenta(), 50.0);  // the shipping line's savings count here
        // Without a company there is no tax mode, and prices are then not treated as including
        // tax.
        QVERIFY(!docOf(venta)._isvInclusivo());
    }

    // The stored price is 115 at 15%. Inclusive mode takes tax out on request (115 / 1.15 = 100),
    // and exclusive mode adds it (115 * 1.15 = 132.25). When mode and option agree, 115 is shown
    // as stored.
    void displayPrice_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("conIsv");
        QTest::addColumn<double>("expected");
        QTest::newRow("inclusive, shown without tax") << "inclusivo" << false << 100.0;
        QTest::newRow("inclusive, shown with tax") << "inclusivo" << true << 115.0;
        QTest::newRow("exclusive, shown with tax") << "exclusivo" << true << 132.25;
        QTest::newRow("exclusive, shown without tax") << "exclusivo" << false << 115.0;
    }
    void displayPrice() {
        QFETCH(QString, modo);
        QFETCH(bool, conIsv);
        QFETCH(double, expected);
        DocumentPrintOptions o;
        o.mostrarPreciosConIsv = conIsv;
        const Doc d = docOf("{}", QString(R"({"modo_isv":"%1"})").arg(modo), o);
        const Json linea = docJson(R"({"precio":115,"impuesto":{"porcentaje":15}})");
        QCOMPARE(d.precioMostrado(linea), expected);
        // A line without tax shows its stored price in all four combinations.
        QCOMPARE(d.precioMostrado(docJson(R"({"precio":115})")), 115.0);
    }

    void templateAndBranch() {
        DocumentPrintOptions o;
        // Only 1 selects the first template; the other values tried, even 0 and 5, become 2. The
        // document's options hold the corrected value, not the stored one, and the branch details
        // follow it.
        for (int stored : {0, 1, 2, 3, 5}) {
            o.posTemplate = stored;
            const Doc d = docOf("{}", "null", o);
            QCOMPARE(d.options().posTemplate, stored == 1 ? 1 : 2);
            QCOMPARE(d._showSucursalDatosEnTicket(), stored != 1);
        }
    }
};

VOK_TEST(FacturaDocumentoTest)
#include "factura_documento_tests.moc"
