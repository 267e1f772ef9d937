/*
 * Builds the letter-size PDF of a sale against a fake backend and reads its text back to check
 * layout, amounts and wording. A document test fills the record that the backend will serve, runs
 * the builder to its end and compares the extracted text with the values it expects. The record is
 * read when the request arrives, so it may be changed right up to the call that builds. The choice
 * of the customer's address is checked directly on JSON, with no document built.
 */
#include <QBuffer>
#include <QImage>
#include <QTest>

#include "cartas/carta_support.h"
#include "core/api_client.h"
#include "core/http_client.h"
#include "documents/numero_letras.h"
#include "printing/carta_secciones.h"
#include "printing/factura_carta_pdf.h"
#include "services/ventas_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using cartas_test::CartaLeida;
using cartas_test::cartaLogoPng;
using cartas_test::cartaLinea;
using cartas_test::cartaRecord;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Payments, CAI and totals are left out; a test adds what it needs to the returned object. The
// expected amounts therefore come from the lines given in `detalles`.
Json cartaVenta(const Json& detalles, const char* tipo = "Factura") {
    Json v = Json::object();
    v["id"] = 12;
    v["tipo_documento"] = tipo;
    v["numero_factura"] = "000-001-01-00000077";
    v["fecha"] = "2025-03-01T10:00:00";
    v["cliente"] = Json{{"nombre", "Ana Reyes"}, {"rtn", "0801"}};
    v["detalles"] = detalles;
    return v;
}

}  // namespace

class FacturaCartaPdfTest : public QObject {
    Q_OBJECT

    struct Fx : vok::test::ServiceFixture<VentasService> {
        // The handler below reads this through its captured `this` at request time, so a test can
        // fill it after construction and change it between two builds.
        Json record;
        Fx() {
            ApiClient::setBaseUrl(backend.baseUrl());
            backend.on("GET", "/ventas/factura/:id", [this](const RecordedRequest&) { return FakeResponse::json(record); });
            backend.on("GET", "/imagenes/logo.png", [](const RecordedRequest&) {
                return FakeResponse::text(cartaLogoPng(), 200, "image/png");
            });
        }
        // The base URL is shared by the whole process; resetting it keeps the next test from
        // inheriting the address of a backend that is gone.
        ~Fx() { ApiClient::setBaseUrl(QString()); }
        // Waits for the task to end, so a failure inside it is thrown to the test here. Mind the
        // order: `tasaBase` comes second here but goes last to the builder.
        QByteArray build(const Json& moneda = Json(), double tasaBase = 1, bool conIsv = false, bool codigo = true) {
            return vok::test::wait(buildFacturaCartaPdf(12, *service, moneda, conIsv, codigo, false, tasaBase));
        }
    };

private slots:
    // A long sale flows over letter pages with the table's header on each; the faces are
    // embedded Noto Sans and only the record and the logo are fetched, the logo without
    // the session's headers.
    void longSaleFlowsOverLetterPages() {
        Fx fx;
        // Sixty lines are more than one page holds, which is what makes the header repeat.
        Json lineas = Json::array();
        for (int i = 0; i < 60; ++i) lineas.push_back(cartaLinea(qPrintable(QStringLiteral("Producto %1").arg(i)), 1, 10));
        fx.record = cartaRecord(cartaVenta(lineas), Json{{"razon_social", "Comercial Nubra"}, {"logo", "logo.png"}});
        CartaLeida pdf(fx.build());
        QVERIFY(pdf.pages() >= 2);
        for (int i = 0; i < pdf.pages(); ++i) {
            // 612 x 792 points is 8.5 x 11 inches at 72 points per inch.
            QCOMPARE(pdf.size(i), QSizeF(612, 792));
            // The reader may space out the letters of a continuation page; compare without blanks.
            QVERIFY2(pdf.page(i).remove(QLatin1Char(' ')).contains("ProductoCantPrecioTotal"), qPrintable(pdf.page(i)));
        }
        const QString all = pdf.all().remove(QLatin1Char(' '));
        // With the blanks gone, the row "Producto 0", quantity 1, price 10.00 and total 10.00
        // becomes one run of characters. Finding the first and the last product shows that the
        // ends of the table survive the page breaks.
        QVERIFY(all.contains("Producto0110.0010.00"));
        QVERIFY(all.contains("Producto59110.0010.00"));
        QVERIFY(pdf.page(pdf.pages() - 1).remove(QLatin1Char(' ')).contains(QStringLiteral("¡Graciasporsucompra!")));
        QVERIFY(pdf.bytes.contains("NotoSans"));
        QVERIFY(!pdf.bytes.contains("Liberation"));
        const auto requests = fx.backend.requests();
        // Two requests in all, although there are several pages: the logo is fetched once per
        // document, not once per page.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].path, QStringLiteral("/ventas/factura/12"));
        QCOMPARE(requests[1].path, QStringLiteral("/imagenes/logo.png"));
        QVERIFY(!requests[1].hasHeader("Authorization"));
    }

    void currencyConversion() {
        Fx fx;
        Json venta = cartaVenta(Json::array({cartaLinea("Arroz", 2, 100)}));
        venta["pagos"] = Json::array({Json{{"metodo", "Efectivo"}, {"monto", 200}, {"monto_entregado", 250}}});
        fx.record = cartaRecord(venta);
        // With a base rate of 1 each amount is multiplied by 0.04: the price 100 becomes 4.00 and
        // two units 8.00. The payment of 200 becomes 8.00, the 250 handed over 10.00, and the
        // change of 50 becomes 2.00.
        const Json dolar = {{"nombre", "Dólares"}, {"codigo", "USD"}, {"simbolo", "$"}, {"tasa_cambio", 0.04}};
        fx.record["empresa"] = Json{{"razon_social", "Comercial Nubra"}, {"logo", "logo.png"}, {"direccion", "Col. Palmira"}};
        fx.record["venta"]["cai"] = {{"cai", "ABC-123"}, {"numero_inicial", 1}, {"numero_final", 500}};
        CartaLeida pdf(fx.build(dolar, 1));
        const QString t = pdf.all();
        QVERIFY2(t.contains("Arroz 2 4.00 8.00"), qPrintable(t));
        QVERIFY(t.contains("Moneda: Dólares (USD)"));
        QVERIFY(t.contains("Efectivo: $ 8.00"));
        QVERIFY(t.contains("Entregado: $ 10.00"));
        QVERIFY(t.contains("Cambio: $ 2.00"));
        QVERIFY(t.contains("Total: $ 8.00"));
        QVERIFY2(t.contains(QStringLiteral("ocho dólares con 00 centavos")), qPrintable(t));

        // A base rate of 0 leaves every amount as sold.
        CartaLeida base0(fx.build(dolar, 0));
        QVERIFY(base0.all().contains("Arroz 2 100.00 200.00"));
    }

    // Savings count the product lines only; a shipping line priced under its product's
    // normal price adds nothing.
    void savingsOverProductLines() {
        Fx fx;
        // Sold at 100 with a normal price of 110, two units save 2 x 10 = 20. The shipping line
        // below would add 50 - 10 = 40 and give 60.00 if it were counted.
        Json arroz = cartaLinea("Arroz", 2, 100);
        arroz["producto"]["precio"] = 110;
        Json envio = cartaLinea("Envío", 1, 10);
        envio["es_envio"] = 1;
        envio["producto"]["precio"] = 50;
        fx.record = cartaRecord(cartaVenta(Json::array({arroz, envio})));
        const QString t = CartaLeida(fx.build()).all();
        QVERIFY2(t.contains("SU AHORRO: L. 20.00"), qPrintable(t));
        QVERIFY(t.contains("Precio normal: L. 110.00"));
    }

    void withoutCurrencyLempiras() {
        Fx fx;
        // 21 is chosen for its wording: before a noun the number is shortened to "veintiún", so a
        // plain "veintiuno" would not match.
        fx.record = cartaRecord(cartaVenta(Json::array({cartaLinea("Arroz", 1, 21)})));
        const QString t = CartaLeida(fx.build()).all();
        QVERIFY(t.contains("Moneda: Lempira (HNL)"));
        QVERIFY(t.contains("Total: L. 21.00"));
        QVERIFY(t.contains(QStringLiteral("veintiún lempiras")));
    }

    void caiRange_data() {
        QTest::addColumn<QString>("prefijo");
        QTest::addColumn<QString>("rango");
        // A prefix is put before both ends of the range; without one the line starts with "Rango
        // autorizado:". The numbers are padded to eight digits in each case, so 500 prints as
        // 00000500.
        QTest::newRow("prefix") << "P" << "P-00000001 a P-00000500";
        QTest::newRow("none") << "" << "Rango autorizado: 00000001 a 00000500";
        QTest::newRow("range under rango_*") << "rango" << "Rango autorizado: 00000001 a 00000500";
    }
    void caiRange() {
        QFETCH(QString, prefijo);
        QFETCH(QString, rango);
        Fx fx;
        Json venta = cartaVenta(Json::array({cartaLinea("Arroz", 1, 10)}));
        // "rango" is a marker for the other pair of keys, not a prefix, hence its exclusion
        // further down. One end is text and the other a number, and both must print padded.
        if (prefijo == QLatin1String("rango"))
            venta["cai"] = {{"cai", "ABC-123"}, {"rango_inicial", "1"}, {"rango_final", 500}};
        else venta["cai"] = {{"cai", "ABC-123"}, {"numero_inicial", 1}, {"numero_final", 500}};
        if (!prefijo.isEmpty() && prefijo != QLatin1String("rango")) venta["cai"]["prefijo"] = prefijo.toStdString();
        fx.record = cartaRecord(venta);
        const QString t = CartaLeida(fx.build()).all();
        QVERIFY2(t.contains(rango), qPrintable(t));
        QVERIFY(t.contains("CAI: ABC-123"));
        QVERIFY(t.contains("FACTURA"));
        QVERIFY(t.contains("000-001-01-00000077"));
    }

    // Entries of `detalles` that are not maps print no row, as the totals skip them.
    void linesThatAreNotMapsPrintNothing() {
        Fx fx;
        // A number, a text and a null stand before the one real line; "Arroz" is the text and must
        // not be taken for a product name.
        fx.record = cartaRecord(cartaVenta(Json::array({1, "Arroz", nullptr, cartaLinea("Frijol", 1, 10)})));
        const QString t = CartaLeida(fx.build()).all();
        QVERIFY2(t.contains("Frijol"), qPrintable(t));
        QVERIFY(!t.contains("Arroz"));
        QVERIFY(!t.contains("Sin productos"));
        // Only one row of amounts: an empty line would print "0 0.00 0.00".
        QVERIFY2(!t.contains("0.00 0.00"), qPrintable(t));
    }

    // A receipt: no number, no tax lines, no CAI even with one; the shipping-only sale
    // shows the placeholder row and the shipping amount.
    void receiptAndShippingOnly() {
        Fx fx;
        Json envio = cartaLinea("Envío", 1, 50);
        envio["es_envio"] = true;
        Json venta = cartaVenta(Json::array({envio}), "Recibo");
        venta["cai"] = {{"cai", "ABC-123"}, {"numero_inicial", 1}, {"numero_final", 500}};
        fx.record = cartaRecord(venta);
        // The last argument turns the code column off, which the check for "Código" relies on.
        const QString t = CartaLeida(fx.build(Json(), 1, false, false)).all();
        QVERIFY2(t.contains("RECIBO"), qPrintable(t));
        QVERIFY(!t.contains("FACTURA"));
        QVERIFY(!t.contains("00000077"));
        QVERIFY(!t.contains("CAI"));
        QVERIFY(!t.contains(QStringLiteral("Código")));
        QVERIFY(t.contains("Sin productos"));
        QVERIFY(t.contains(QStringLiteral("Envío: L. 50.00")));
    }

    void failuresReachTheCaller() {
        Fx fx;
        // Here `venta` is text instead of a map, so the request succeeds and the failure comes
        // from the content. The 404 below fails in the request itself and must keep its type,
        // `HttpError`.
        fx.record = Json{{"venta", "no"}};
        QVERIFY_THROWS_EXCEPTION(std::exception, fx.build());
        fx.backend.setStatus("GET", "/ventas/factura/12", 404, Json{{"message", "No encontrada"}});
        QVERIFY_THROWS_EXCEPTION(HttpError, fx.build());
    }

    void customerAddress_data() {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("esperado");
        // The entry marked as default wins over both the first entry and the customer's own
        // address. The mark is the text "1" here, and the city's name is added after a comma.
        QTest::newRow("default entry") << R"({"direccion":"X","direcciones":[{"direccion":"A"},{"predeterminada":"1","direccion":"B","ciudad":{"nombre":"Tegucigalpa"}}]})"
                                       << "B, Tegucigalpa";
        // With no default marked the first map is used; a country without a name adds nothing, not
        // even a comma.
        QTest::newRow("first map") << R"({"direcciones":[{"direccion":"A","pais":{"id":3}}]})" << "A";
        // An entry with only blanks counts as no address, so the customer's own one is used,
        // trimmed.
        QTest::newRow("blank parts") << R"({"direccion":" Casa ","direcciones":[{"direccion":" "}]})" << "Casa";
        QTest::newRow("no entry") << R"({"direcciones":[5]})" << "";
    }
    void customerAddress() {
        QFETCH(QString, cliente);
        QFETCH(QString, esperado);
        QCOMPARE(carta_secciones::direccionCliente(Json::parse(cliente.toStdString())), esperado);
    }
};

// The .moc file is included below because a class with Q_OBJECT is defined in this .cpp; without
// it the meta-object code would not link.
VOK_TEST(FacturaCartaPdfTest)
#include "factura_carta_tests.moc"
