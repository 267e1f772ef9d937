/*
 * Checks how a sale given as JSON turns into subtotal, shipping, tax, total and a tax breakdown,
 * and how one sale line yields its tax rate or counts as shipping. The `_data` slots fill tables,
 * and Qt Test runs the slot of the same name once per row. Each row carries its sale as text,
 * which is parsed just before the call, so a row shows input and result together. The rule for
 * what makes a tax active is passed in as a function, the same one in both table tests.
 */
#include <QTest>

#include "documents/factura_documento.h"
#include "documents/factura_totals.h"
#include "support/test_registry.h"

namespace {
Json totalsJson(const char* text) { return Json::parse(text); }
}  // namespace

class FacturaTotalsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row must stream its values in the order and with the exact types of these columns, so
    // amounts are written 0.0 and not 0. QFETCH later finds them by column name.
    void totals_data() {
        QTest::addColumn<QString>("venta");
        QTest::addColumn<bool>("inclusivo");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("envio");
        QTest::addColumn<double>("isv");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("impuestos");

        const char* isv15 = R"({"id":1,"nombre":"ISV","porcentaje":15,"activo":true})";
        // 2 x 50 is taxed at 15% and gives 15. The untaxed 30 joins it in the subtotal (130),
        // while the 20 goes to shipping, so 130 + 20 + 15 = 165.
        QTest::newRow("invoice, exclusive, shipping as text 1")
            << QString(R"({"tipo_documento":"Factura","detalles":[
                 {"cantidad":2,"precio":50,"impuesto":%1},
                 {"cantidad":1,"precio":30},
                 {"cantidad":1,"precio":20,"es_envio":"1"}]})").arg(isv15)
            << false << 130.0 << 20.0 << 15.0 << 165.0 << R"([{"id":1,"nombre":"ISV","porcentaje":15.0,"total":15.0}])";
        // With inclusive prices the tax is taken out of the line: 115 / 1.15 = 100, leaving 15.
        QTest::newRow("invoice, inclusive 115 at 15")
            << QString(R"({"tipo_documento":"Factura","detalles":[{"cantidad":1,"precio":115,"impuesto":%1}]})").arg(isv15)
            << true << 100.0 << 0.0 << 15.0 << 115.0 << R"([{"id":1,"nombre":"ISV","porcentaje":15.0,"total":15.0}])";
        // The line has an active 15% tax, yet a Recibo adds none and lists none: 100 + 10 = 110.
        QTest::newRow("receipt ignores taxes")
            << QString(R"({"tipo_documento":"Recibo","detalles":[{"cantidad":2,"precio":50,"impuesto":%1},
                 {"cantidad":1,"precio":10,"es_envio":true}]})").arg(isv15)
            << false << 100.0 << 10.0 << 0.0 << 110.0 << "[]";
        // Without lines the rate comes from the stored figures: 15 / 100 = 15%, under id 0. The
        // raw string needs the J delimiter because the name ends in `)"`, which would close a
        // plain one.
        QTest::newRow("no lines, stored totals synthesise the tax")
            << R"({"tipo_documento":"Factura","subtotal":100,"total":115,"isv":15})" << false << 100.0 << 0.0 << 15.0
            << 115.0 << R"J([{"id":0,"nombre":"ISV (15%)","porcentaje":15.0,"total":15.0}])J";
        // The tax is read here from `impuesto`, as text, and the name keeps the decimals that a
        // whole rate leaves out.
        QTest::newRow("no lines, fractional synthesised rate")
            << R"({"tipo_documento":"Factura","subtotal":100,"total":114.95,"impuesto":"14.95"})" << false << 100.0
            << 0.0 << 14.95 << 114.95 << R"J([{"id":0,"nombre":"ISV (14.95%)","porcentaje":14.95,"total":14.95}])J";
        QTest::newRow("no lines, only stored total")
            << R"({"tipo_documento":"Factura","total":115})" << false << 115.0 << 0.0 << 0.0 << 115.0 << "[]";
        // Lacking an id, the entry gets the trimmed name and the rate with four decimals as its
        // key, so both lines fall under "ISV|15.0000" and add up to 30.
        QTest::newRow("same name and rate without ids share one entry")
            << R"({"tipo_documento":"Factura","detalles":[
                 {"cantidad":1,"precio":100,"impuesto":{"nombre":"ISV","porcentaje":15}},
                 {"cantidad":1,"precio":100,"impuesto":{"nombre":" ISV ","porcentaje":15}}]})"
            << false << 200.0 << 0.0 << 30.0 << 230.0
            << R"([{"id":"ISV|15.0000","nombre":"ISV","porcentaje":15.0,"total":30.0}])";
        // Arbitrio comes last in the sale but first in the result, as entries are grouped by name
        // in order. Inside ISV, 18 stays ahead of 15 because it appeared first. The three lines
        // also hold their tax in three different places.
        QTest::newRow("rates 15 and 18 keep first-appearance order under one name")
            << R"({"tipo_documento":"Factura","detalles":[
                 {"cantidad":1,"precio":100,"impuesto":{"nombre":"ISV","porcentaje":18}},
                 {"cantidad":1,"precio":100,"producto":{"impuestos":{"nombre":"ISV","porcentaje":15}}},
                 {"cantidad":1,"precio":100,"facturable":{"impuesto":{"nombre":"Arbitrio","porcentaje":1}}}]})"
            << false << 300.0 << 0.0 << 34.0 << 334.0
            << R"([{"id":"Arbitrio|1.0000","nombre":"Arbitrio","porcentaje":1.0,"total":1.0},
                   {"id":"ISV|18.0000","nombre":"ISV","porcentaje":18.0,"total":18.0},
                   {"id":"ISV|15.0000","nombre":"ISV","porcentaje":15.0,"total":15.0}])";
        // The id keeps its spaces although names are trimmed, and a tax with no name is listed as
        // "Impuesto".
        QTest::newRow("rate as text with a decimal comma, unnamed tax")
            << R"({"tipo_documento":"Factura","detalles":[{"cantidad":1,"precio":100,"impuesto":{"id":" 7 ","porcentaje":"15,5"}}]})"
            << false << 100.0 << 0.0 << 15.5 << 115.5
            << R"([{"id":" 7 ","nombre":"Impuesto","porcentaje":15.5,"total":15.5}])";
        // The text "no" switches a tax off. Both bases still count, 100 + 50, but neither tax gets
        // an entry.
        QTest::newRow("inactive and zero-rate taxes add the line untaxed")
            << R"({"tipo_documento":"Factura","detalles":[
                 {"cantidad":1,"precio":100,"impuesto":{"id":1,"nombre":"ISV","porcentaje":15,"activo":"no"}},
                 {"cantidad":1,"precio":50,"impuesto":{"id":2,"nombre":"ISV","porcentaje":0}}]})"
            << false << 150.0 << 0.0 << 0.0 << 150.0 << "[]";
        // A comma alone is a decimal sign, so "2,5" x 4 = 10. A comma together with a point is not
        // understood and the quantity becomes 0.
        QTest::newRow("grouped quantity text counts 0")
            << R"({"tipo_documento":"Recibo","detalles":[{"cantidad":"1,234.5","precio":10},{"cantidad":"2,5","precio":"4"}]})"
            << false << 10.0 << 0.0 << 0.0 << 10.0 << "[]";
        QTest::newRow("base of 0.125 rounds up")
            << R"({"detalles":[{"cantidad":1,"precio":0.125}]})" << false << 0.13 << 0.0 << 0.0 << 0.13 << "[]";
        // The total is rounded from the exact sum, 10 - 0.125 = 9.875, giving 9.88. Adding the
        // rounded parts would give 9.87.
        QTest::newRow("negative shipping rounds away from zero")
            << R"({"detalles":[{"cantidad":1,"precio":10},{"cantidad":1,"precio":-0.125,"es_envio":1}]})" << false
            << 10.0 << -0.13 << 0.0 << 9.88 << "[]";
        // As a double 1.005 lies slightly below the tie, so plain binary rounding would give 1.00.
        QTest::newRow("base of 1.005 is one cent up")
            << R"({"detalles":[{"cantidad":1,"precio":1.005}]})" << false << 1.01 << 0.0 << 0.0 << 1.01 << "[]";
        QTest::newRow("no sale map") << "null" << false << 0.0 << 0.0 << 0.0 << 0.0 << "[]";
        QTest::newRow("details and numbers of the wrong kind")
            << R"({"tipo_documento":"Factura","detalles":"x","subtotal":"nan","total":"1e999","isv":"inf"})" << false
            << 0.0 << 0.0 << 0.0 << 0.0 << "[]";
        QTest::newRow("entries that are no maps are skipped")
            << R"({"detalles":[3,"a",null,{"cantidad":"inf","precio":5},{"cantidad":2,"precio":"2.5"}]})" << false
            << 5.0 << 0.0 << 0.0 << 5.0 << "[]";
        // The only line is shipping, so the goods come from the stored subtotal less that
        // shipping: 120 - 20 = 100. The rate is then 18 / 100.
        QTest::newRow("stored subtotal without shipping")
            << R"({"tipo_documento":"Factura","detalles":[{"cantidad":1,"precio":20,"es_envio":true}],"subtotal":120,"total":138,"isv":18})"
            << false << 100.0 << 20.0 << 18.0 << 138.0 << R"J([{"id":0,"nombre":"ISV (18%)","porcentaje":18.0,"total":18.0}])J";
    }
    void totals() {
        QFETCH(QString, venta);
        QFETCH(bool, inclusivo);
        const FacturaTotals t =
            calculateFacturaTotals(totalsJson(venta.toUtf8().constData()), &FacturaDocumento::_isImpuestoActivo, inclusivo);
        QFETCH(double, subtotal);
        QFETCH(double, envio);
        QFETCH(double, isv);
        QFETCH(double, total);
        QFETCH(QString, impuestos);
        QCOMPARE(t.subtotal, subtotal);
        QCOMPARE(t.envio, envio);
        QCOMPARE(t.isv, isv);
        QCOMPARE(t.total, total);
        // Comparing dumps also compares number types: 15.0 and 15 print differently. The expected
        // text is parsed and dumped too, so its spacing has no effect.
        QCOMPARE(QString::fromStdString(t.impuestos.dump()),
                 QString::fromStdString(totalsJson(impuestos.toUtf8().constData()).dump()));
    }

    // These rows fix which tax wins when a line offers several. The order differs by place: under
    // `producto` the plural key goes first, under `facturable` the singular one.
    void lineRateAndTaxLookup_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<double>("rate");
        QTest::newRow("line tax") << R"({"impuesto":{"porcentaje":15}})" << 15.0;
        QTest::newRow("plural before product") << R"({"impuestos":{"porcentaje":18},"producto":{"impuesto":{"porcentaje":15}}})" << 18.0;
        QTest::newRow("product plural before singular")
            << R"({"producto":{"impuesto":{"porcentaje":15},"impuestos":{"porcentaje":12}}})" << 12.0;
        QTest::newRow("billable singular before plural")
            << R"({"facturable":{"impuestos":{"porcentaje":15},"impuesto":{"porcentaje":10}}})" << 10.0;
        // A list is not searched for a first tax; it counts as no tax at all.
        QTest::newRow("a list is no tax map") << R"({"impuestos":[{"porcentaje":15}]})" << 0.0;
        QTest::newRow("inactive") << R"({"impuesto":{"porcentaje":15,"activo":0}})" << 0.0;
        QTest::newRow("negative rate") << R"({"impuesto":{"porcentaje":-5}})" << 0.0;
        QTest::newRow("not a map") << "[1]" << 0.0;
    }
    void lineRateAndTaxLookup() {
        QFETCH(QString, linea);
        QFETCH(double, rate);
        QCOMPARE(porcentajeImpuestoDeDetalle(totalsJson(linea.toUtf8().constData()), &FacturaDocumento::_isImpuestoActivo),
                 rate);
    }

    // The number 1 and the text "1" mark shipping, but the text "true" does not. The JSON is
    // passed as the message so a failure names its case.
    void shippingTestOfTheTotals() {
        for (const char* yes : {R"({"es_envio":true})", R"({"es_envio":1})", R"({"es_envio":1.0})", R"({"es_envio":"1"})"})
            QVERIFY2(factura_totals::esLineaEnvio(totalsJson(yes)), yes);
        for (const char* no : {R"({"es_envio":"true"})", R"({"es_envio":0})", R"({"es_envio":false})", "{}"})
            QVERIFY2(!factura_totals::esLineaEnvio(totalsJson(no)), no);
    }
};

// The .moc include after this must follow the class, since Q_OBJECT in a .cpp needs its generated
// code compiled here.
VOK_TEST(FacturaTotalsTest)
#include "factura_totals_tests.moc"
