/*
 * Checks currency handling at two levels: reading the list through MonedasService, and turning one
 * currency record into a default flag, a rate, nouns and a label with the functions of
 * moneda_carta. The service tests put a canned reply on a fake backend, wait for the task, then
 * look at the JSON returned and at the requests recorded. The moneda_carta tests need no backend
 * and pass parsed JSON straight in; the noun cases go on through NumeroALetras, so they compare
 * the finished Spanish text. QTest runs a slot ending in _data first and then calls its namesake
 * once per row.
 */
#include <QTest>

#include "core/http_client.h"
#include "models/json_readers.h"
#include "documents/moneda_carta.h"
#include "documents/numero_letras.h"
#include "services/monedas_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

class MonedasServiceTest : public QObject {
    Q_OBJECT
private slots:
    void listarMonedas_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("expected");
        // The 5 and the "x" are dropped while the read still succeeds, so one odd entry does not
        // cost the whole list.
        QTest::newRow("entries that are no records left out") << R"([{"id":1},5,"x"])" << R"([{"id":1}])";
        // The empty meta gives no page count, and the read must then stop after one request.
        QTest::newRow("data list") << R"({"data":[{"id":2}],"meta":{}})" << R"([{"id":2}])";
        // Empty expected: a failed read, never "no currencies".
        QTest::newRow("data not a list") << R"({"data":{"id":2}})" << "";
        // This text and the null below are valid JSON, so the error comes from the shape of the
        // reply and not from the parser.
        QTest::newRow("text") << R"("nada")" << "";
        QTest::newRow("null") << "null" << "";
    }
    void listarMonedas() {
        QFETCH(QString, reply);
        QFETCH(QString, expected);
        vok::test::ServiceFixture<MonedasService> fx;
        fx.backend.onJson("GET", "/monedas", Json::parse(reply.toStdString()));
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, vok::test::wait(fx.service->listarMonedas()));
        } else {
            const Json got = vok::test::wait(fx.service->listarMonedas());
            // The expected text is parsed and dumped again, so spacing in a row cannot make the
            // comparison fail.
            QCOMPARE(QString::fromStdString(got.dump()), QString::fromStdString(Json::parse(expected.toStdString()).dump()));
        }
        // Checked after both branches: a failed read, too, has sent exactly one GET, without a
        // retry and without a query.
        QCOMPARE(fx.backend.requests().size(), 1);
        QCOMPARE(fx.backend.requests()[0].method, QStringLiteral("GET"));
        QCOMPARE(fx.backend.requests()[0].path, QStringLiteral("/monedas"));
        QVERIFY(fx.backend.requests()[0].rawQuery.isEmpty());
    }

    // A backend that pages the list anyway: the first request stays without a query, the
    // later pages are asked for by number, and every page's currencies are offered.
    void listarMonedasReadsEveryPage() {
        vok::test::ServiceFixture<MonedasService> fx;
        fx.backend.on("GET", "/monedas", [](const RecordedRequest& r) {
            // A request without a page counts as page 1, so the three replies carry ids 1, 2 and 3
            // and each can be told apart in the result.
            const int page = r.hasQuery("page") ? r.queryValue("page").toInt() : 1;
            const Json meta = {{"current_page", page}, {"last_page", 3}, {"per_page", 1}, {"total", 3}};
            return FakeResponse::json({{"data", Json::array({{{"id", page}}})}, {"meta", meta}});
        });
        const Json got = vok::test::wait(fx.service->listarMonedas());
        // The order of the ids shows that the pages are joined in page order.
        QCOMPARE(QString::fromStdString(got.dump()), QStringLiteral(R"([{"id":1},{"id":2},{"id":3}])"));
        // Comparing the whole list of targets also proves that reading stops at last_page: a
        // request for page 4 would fail here.
        QCOMPARE(fx.backend.requestTargets(),
                 QStringList({"GET /monedas", "GET /monedas?page=2", "GET /monedas?page=3"}));
    }

    void failureReachesCaller() {
        vok::test::ServiceFixture<MonedasService> fx;
        // The 500 must come out of the task as an HttpError; an empty list would look like a
        // backend without currencies.
        fx.backend.onJson("GET", "/monedas", Json{{"message", "caído"}}, 500);
        QVERIFY_THROWS_EXCEPTION(HttpError, vok::test::wait(fx.service->listarMonedas()));
    }
};

class MonedaCartaTest : public QObject {
    Q_OBJECT
private slots:
    void defaultFlag_data() {
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<bool>("esDefault");
        QTest::newRow("true") << R"({"es_predeterminada":true})" << true;
        QTest::newRow("1") << R"({"es_predeterminada":1})" << true;
        QTest::newRow("2") << R"({"es_predeterminada":2})" << true;
        QTest::newRow("text 1") << R"({"es_predeterminada":"1"})" << true;
        // The text "1" sets the flag but the text "true" does not, so text is not read as a
        // boolean word.
        QTest::newRow("text true") << R"({"es_predeterminada":"true"})" << false;
        QTest::newRow("0") << R"({"es_predeterminada":0})" << false;
        QTest::newRow("missing") << R"({})" << false;
    }
    void defaultFlag() {
        QFETCH(QString, moneda);
        QFETCH(bool, esDefault);
        QCOMPARE(moneda_carta::esPredeterminada(Json::parse(moneda.toStdString())), esDefault);
    }

    void rate_data() {
        QTest::addColumn<QString>("tasa");
        QTest::addColumn<double>("value");
        // 1.0 is the neutral rate: an amount multiplied by it stays as it is.
        QTest::newRow("missing") << "null" << 1.0;
        QTest::newRow("number") << "0.04" << 0.04;
        // A stored zero is a value and is kept; it does not fall back to 1.0 as a missing rate
        // does.
        QTest::newRow("zero stays") << "0" << 0.0;
        QTest::newRow("text point") << R"("24.5")" << 24.5;
        // A decimal comma is not understood: "0,04" ends at the same 1.0 as "abc", not at 0.04.
        QTest::newRow("text comma") << R"("0,04")" << 1.0;
        QTest::newRow("not a number") << R"("abc")" << 1.0;
    }
    void rate() {
        QFETCH(QString, tasa);
        QFETCH(double, value);
        QCOMPARE(moneda_carta::parseTasa(Json::parse(tasa.toStdString())), value);
    }

    // The currency noun of the amount in words follows Spanish number agreement.
    void currencyNouns_data() {
        QTest::addColumn<QString>("moneda");
        QTest::addColumn<double>("monto");
        QTest::addColumn<QString>("words");
        QTest::newRow("plural name, one") << R"({"nombre":"Dólares"})" << 1.0 << "un dólar con 00 centavos";
        QTest::newRow("plural name, two") << R"({"nombre":"Dólares"})" << 2.0 << "dos dólares con 00 centavos";
        QTest::newRow("singular name, two") << R"({"nombre":"Lempira"})" << 2.0 << "dos lempiras con 00 centavos";
        QTest::newRow("capital singular, one") << R"({"nombre":"Lempira"})" << 1.0 << "un lempira con 00 centavos";
        // 21 takes the plural noun, yet the number itself is shortened before it: "veintiún", not
        // "veintiuno".
        QTest::newRow("twenty-one") << R"({"nombre":"Lempiras"})" << 21.0 << "veintiún lempiras con 00 centavos";
        QTest::newRow("consonant singular") << R"({"nombre":"Dólar"})" << 3.0 << "tres dólares con 00 centavos";
        // Adding "es" moves the written accent away, Colón to colones; the next row needs the way
        // back, Colones to colón.
        QTest::newRow("stress mark dropped") << R"({"nombre":"Colón"})" << 5.0 << "cinco colones con 00 centavos";
        QTest::newRow("plural back to the stressed singular") << R"({"nombre":"Colones"})" << 1.0
                                                              << "un colón con 00 centavos";
        QTest::newRow("stored plural as stored") << R"({"nombre":"Euro","nombre_plural":"euros"})" << 7.0
                                                 << "siete euros con 00 centavos";
        QTest::newRow("no currency") << "null" << 1.0 << "un lempira con 00 centavos";
    }
    void currencyNouns() {
        QFETCH(QString, moneda);
        QFETCH(double, monto);
        QFETCH(QString, words);
        // The base of 1 plays no part here, since this test reads just the two nouns.
        const auto t = moneda_carta::terminos(Json::parse(moneda.toStdString()), 1);
        // The plural goes before the singular. Both are text, so swapping them would still compile
        // and give "un dólares".
        QCOMPARE(NumeroALetras::numeroALetras(monto, t.plural, t.singular), words);
    }

    void terms() {
        // A null record gives the complete Lempira terms, so a document without a currency still
        // has symbol, factor and label.
        const moneda_carta::Terminos none = moneda_carta::terminos(Json(), 1);
        QCOMPARE(none.simbolo, QStringLiteral("L."));
        QCOMPARE(none.factor, 1.0);
        QCOMPARE(none.etiqueta, QStringLiteral("Lempira (HNL)"));
        // The rate of 2 must be ignored because the base is 0 and cannot divide it. The record has
        // no code either, and the label still ends in HNL.
        const moneda_carta::Terminos lps = moneda_carta::terminos(Json{{"nombre", "Lempiras"}, {"tasa_cambio", 2}}, 0);
        QCOMPARE(lps.singular, QStringLiteral("lempira"));
        QCOMPARE(lps.plural, QStringLiteral("lempiras"));
        QCOMPARE(lps.factor, 1.0);  // base 0: unconverted
        QCOMPARE(lps.etiqueta, QStringLiteral("Lempiras (HNL)"));
        const moneda_carta::Terminos usd =
            moneda_carta::terminos(Json{{"nombre", "Dólar"}, {"nombre_plural", "Dólares"}, {"simbolo", "$"},
                                        {"codigo", "USD"}, {"tasa_cambio", "0.04"}},
                                   0.5);
        // The factor is the currency's rate over the base rate: 0.04 / 0.5 = 0.08, with the rate
        // read from text.
        QCOMPARE(usd.factor, 0.08);
        QCOMPARE(usd.plural, QStringLiteral("dólares"));
        QCOMPARE(usd.simbolo, QStringLiteral("$"));
    }
};

// The Q_OBJECT classes are defined in a .cpp, so the moc output has to be included below them.
VOK_TEST(MonedasServiceTest)
VOK_TEST(MonedaCartaTest)
#include "monedas_tests.moc"
