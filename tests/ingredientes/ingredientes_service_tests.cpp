/*
 * Pins down the text form of quantities and the requests and replies of the ingredient service.
 * Its tests run against a fake backend: a test registers a raw reply for a method and path, awaits
 * the service call, then reads the recorded request or the returned JSON. Replies have to be
 * registered before the call that needs them, and lastRequest() has to be read before the next
 * call replaces it. Queries and most bodies are compared as exact text, so a change in parameter
 * order or number format fails here even where the meaning stays the same.
 */
#include <QTest>

#include "core/http_client.h"
#include "services/ingredientes_service.h"
#include "services/stock_bodies.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "utils/number_text.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ServiceFixture;
using vok::test::wait;


namespace {

using Fixture = ServiceFixture<IngredientesService>;

// Answers every request to `method path` with `raw` JSON text (or a bare status).
void answer(Fixture& f, const QString& method, const QString& path, const QByteArray& raw, int status = 200) {
    // Captured by value because the handler runs later, when the service sends its request, and by
    // then the parameters of this function are gone.
    f.backend.on(method, path, [raw, status](const RecordedRequest&) {
        FakeResponse r;
        r.status = status;
        r.body = raw;
        return r;
    });
}

}  // namespace

// The text numberText() gives for a double: the fewest digits that identify the value, with ".0"
// added to whole numbers in plain notation. The request bodies checked further down show the same
// form, as in "lotes":2.0.
class NumberTextTest : public QObject {
    Q_OBJECT
private slots:
    // Rows sit on both sides of the switches in notation. 1e-6 is still plain and 1e-7 is not;
    // 1.2345678901234568e20 is padded with zeros up to the units and gets ".0", while 1e21 becomes
    // "1e+21". Exponent form gets no ".0" and keeps the plus sign of a positive exponent. 0.1 +
    // 0.2 has to show all 17 digits, since a shorter text would name a different double.
    void shortestDigitsWithADecimalPart_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 5.0 << "5.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("half") << 2.5 << "2.5";
        QTest::newRow("negative") << -1.0 << "-1.0";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("sum that is not 0.3") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("1e21 goes to exponent") << 1e21 << "1e+21";
        QTest::newRow("just below 1e21") << 1.2345678901234568e20 << "123456789012345680000.0";
        QTest::newRow("1e-6 stays plain") << 0.000001 << "0.000001";
        QTest::newRow("1e-7 goes to exponent") << 1e-7 << "1e-7";
        QTest::newRow("fraction in exponent form") << 1.5e-7 << "1.5e-7";
        QTest::newRow("large with digits") << 2.5e22 << "2.5e+22";
        QTest::newRow("thousands") << 1234.5 << "1234.5";
    }
    void shortestDigitsWithADecimalPart() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numberText(value), text);
        QCOMPARE(text.toDouble(), value);  // reads back as the same value
    }
    // Positive infinity and NaN both give the text of a real zero, so the caller can't tell from
    // the result that the value was not finite.
    void nonFiniteIsZero() {
        QCOMPARE(numberText(std::numeric_limits<double>::infinity()), QStringLiteral("0.0"));
        QCOMPARE(numberText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("0.0"));
    }
};

// A test here builds its own fixture, so handlers and recorded requests do not carry over from one
// test, or one data row, to the next.
class IngredientesServiceTest : public QObject {
    Q_OBJECT
private slots:
    // Parameters go out as page, sucursal, busqueda, tipo, per_page. "all" is treated in two ways:
    // as a branch it is sent, as a type it drops the parameter. An empty search is dropped too,
    // but three blanks count as a search and go out as %20%20%20.
    void listQueryOrderAndInclusion_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("sucursal");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("query");
        QTest::newRow("defaults") << 1 << "all" << "all" << "" << 20 << "page=1&sucursal=all&per_page=20";
        QTest::newRow("three blanks untrimmed") << 1 << "all" << "all" << "   " << 20
                                                << "page=1&sucursal=all&busqueda=%20%20%20&per_page=20";
        QTest::newRow("every filter") << 2 << "3" << "Compuesto" << "pan" << 20
                                      << "page=2&sucursal=3&busqueda=pan&tipo=Compuesto&per_page=20";
        QTest::newRow("component picker") << 1 << "2" << "Simple" << "" << 500
                                          << "page=1&sucursal=2&tipo=Simple&per_page=500";
    }
    void listQueryOrderAndInclusion() {
        QFETCH(int, page);
        QFETCH(QString, sucursal);
        QFETCH(QString, tipo);
        QFETCH(QString, busqueda);
        QFETCH(int, perPage);
        QFETCH(QString, query);
        Fixture f;
        // The reply has to be a well-formed page even though the test looks at the query alone,
        // because a bad shape would make the awaited call throw first.
        answer(f, "GET", "/ingredientes", R"({"data":[],"meta":{"current_page":1,"last_page":1,"total":0}})");
        wait(f.service->obtenerIngredientes(page, sucursal, tipo, busqueda, perPage));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ingredientes"));
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
    }

    // A bare list is wrapped into a page. Its meta is made up from the call and the list:
    // current_page is the requested 3, last_page is 1 and total is the 2 rows received. An object
    // that already holds data and meta comes back whole, including keys the service has no use
    // for, such as "x".
    void listRepliesAreNormalised() {
        Fixture f;
        answer(f, "GET", "/ingredientes", R"([{"existencias":1},{"existencias":2}])");
        const Json page = wait(f.service->obtenerIngredientes(3, "all", "all"));
        QCOMPARE(page["data"].size(), size_t(2));
        QCOMPARE(page["meta"].dump(), std::string(R"({"current_page":3,"last_page":1,"total":2})"));

        Fixture g;
        const QByteArray object = R"({"data":[{"id":1}],"meta":{"current_page":2,"last_page":4,"total":61},"x":1})";
        answer(g, "GET", "/ingredientes", object);
        QCOMPARE(wait(g.service->obtenerIngredientes(2, "all", "all")), Json::parse(object.toStdString()));
    }

    // An empty message marks the row that must end in an HttpError. The other rows are valid JSON
    // sent with status 200, and fail because they are neither a list nor an object.
    void listFailsOnOtherShapesAndErrors_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << QByteArray(R"("nada")") << 200 << "Respuesta invalida del servidor";
        QTest::newRow("number") << QByteArray("7") << 200 << "Respuesta invalida del servidor";
        QTest::newRow("null") << QByteArray("null") << 200 << "Respuesta invalida del servidor";
        QTest::newRow("server error") << QByteArray(R"({"message":"caído"})") << 500 << "";
    }
    void listFailsOnOtherShapesAndErrors() {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, message);
        Fixture f;
        answer(f, "GET", "/ingredientes", reply, status);
        try {
            wait(f.service->obtenerIngredientes(1, "all", "all"));
            QFAIL("no failure");
        } catch (const HttpError& e) {
            // Fails a shape row that ends up here: those carry a message, and their error must not
            // pass for an HTTP one.
            QVERIFY(message.isEmpty());
            QCOMPARE(e.status, 500);
            QCOMPARE(e.body["message"].get<std::string>(), std::string("caído"));
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    // The export takes its text arguments as busqueda, sucursal, tipo, another order than the list
    // call, and since they are all strings a swap still compiles. An empty branch is left out
    // while "all" is sent; for the type both "" and "all" are left out. Rows are accepted as a
    // bare list or under "ingredientes", whereas a list under "data", good enough for the paged
    // call, is refused.
    void exportQueryAndShapes_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("sucursal");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("rows");
        QTest::newRow("empty branch: no sucursal") << "" << "" << "Simple" << "tipo=Simple"
                                                   << QByteArray(R"([{"a":1}])") << 1;
        QTest::newRow("all branches sent, all types not")
            << "" << "all" << "all" << "sucursal=all" << QByteArray(R"({"ingredientes":[{"a":1},{"a":2}]})") << 2;
        QTest::newRow("blanks untrimmed, empty type") << "   " << "2" << "" << "busqueda=%20%20%20&sucursal=2"
                                                      << QByteArray(R"({"data":[{"a":1}]})") << -1;
        QTest::newRow("every filter, text reply") << "pan" << "all" << "Compuesto"
                                                  << "busqueda=pan&sucursal=all&tipo=Compuesto" << QByteArray("\"x\"") << -1;
    }
    void exportQueryAndShapes() {
        QFETCH(QString, busqueda);
        QFETCH(QString, sucursal);
        QFETCH(QString, tipo);
        QFETCH(QString, query);
        QFETCH(QByteArray, reply);
        QFETCH(int, rows);
        Fixture f;
        answer(f, "GET", "/ingredientes/export", reply);
        // -1 rows: a reply of another shape is a failed read, never an empty export.
        std::exception_ptr error;
        // catching() puts the exception into error instead of letting it leave the test, so the
        // query can still be checked when the reply is refused.
        const std::optional<Json> list =
            QCoro::waitFor(vok::test::catching(f.service->obtenerIngredientesExport(busqueda, sucursal, tipo), error));
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
        QCOMPARE(bool(error), rows < 0);
        if (rows >= 0) QCOMPARE(int(list->size()), rows);
    }

    // These three calls return the reply as it came, whatever its JSON type: a string, an object
    // and a list are each handed back unchanged. The form arrives with its parts in the order they
    // were added, and the quantity 2 travels as "2.0".
    void recordAndFormsPassThrough() {
        Fixture f;
        answer(f, "GET", "/ingredientes/5", R"("tal cual")");
        QCOMPARE(wait(f.service->obtenerIngrediente(5)), Json("tal cual"));

        answer(f, "POST", "/ingredientes/store", R"({"id":9})");
        MultipartForm form;
        form.addField(QStringLiteral("nombre"), QStringLiteral("Masa"));
        form.addField(QStringLiteral("componentes[0][cantidad]"), numberText(2));
        QCOMPARE(wait(f.service->agregarIngrediente(form)), Json({{"id", 9}}));
        QCOMPARE(f.backend.lastRequest().partNames(), QStringList({"nombre", "componentes[0][cantidad]"}));
        QCOMPARE(f.backend.lastRequest().partText("componentes[0][cantidad]"), QStringLiteral("2.0"));

        answer(f, "POST", "/ingredientes/update/9", "[]");
        QCOMPARE(wait(f.service->editarIngrediente(9, form)), Json::array());
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ingredientes/update/9"));
    }

    // Bodies are compared byte by byte, so key order counts, as does the split between ids written
    // as integers and quantities written with a decimal part. Optional values leave no key behind:
    // without a date there is no "fecha", and a detail of blanks gives no "detalle".
    void jsonBodiesExactly() {
        Fixture f;
        answer(f, "POST", "/ingredientes/producir/5", R"({"ok":true})");
        // A null reply is enough for a transfer; the call must not throw on it.
        answer(f, "POST", "/ingredientes/transferir", "null");
        answer(f, "POST", "/ingredientes/5/ajustar-stock", R"({"ok":true})");

        wait(f.service->producir(5, 3, 2));
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"sucursal_id":3,"lotes":2.0})"));

        wait(f.service->transferir(5, 1, 2, 2.5, QDate(2025, 3, 7)));
        QCOMPARE(f.backend.lastRequest().body,
                 QByteArray(R"({"ingrediente_id":5,"sucursal_origen_id":1,"sucursal_destino_id":2,"cantidad":2.5,)"
                            R"("fecha":"2025-03-07"})"));
        wait(f.service->transferir(5, 1, 2, 3));
        QCOMPARE(f.backend.lastRequest().body,
                 QByteArray(R"({"ingrediente_id":5,"sucursal_origen_id":1,"sucursal_destino_id":2,"cantidad":3.0})"));

        wait(f.service->ajustarStockIngrediente(5, 1, "salida", 4, "Merma", "  "));
        QCOMPARE(f.backend.lastRequest().body,
                 QByteArray(R"({"sucursal_id":1,"tipo":"salida","cantidad":4.0,"motivo":"Merma"})"));
        wait(f.service->ajustarStockIngrediente(5, 1, "entrada", 0.5, "Compra", "factura 12"));
        QCOMPARE(f.backend.lastRequest().body,
                 QByteArray(R"({"sucursal_id":1,"tipo":"entrada","cantidad":0.5,"motivo":"Compra","detalle":"factura 12"})"));
    }

    // Decides whether "detalle" is sent. Tabs and spaces count as nothing, while text with blanks
    // around it counts as present.
    void detailPresence_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("present");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << " \t " << false;
        QTest::newRow("text") << " x " << true;
    }
    void detailPresence() {
        QFETCH(QString, text);
        QFETCH(bool, present);
        QCOMPARE(detailPresent(text), present);
    }

    // A read and a write treat the same kind of bad reply differently. Movements answered with a
    // list throw the invalid-reply error, but an adjustment answered with the string "ok" gives an
    // empty object, because an error there would invite a second adjustment of the same stock.
    void mapRepliesOrFail() {
        Fixture f;
        answer(f, "GET", "/ingredientes/5/movimientos", R"({"movimientos":[]})");
        QCOMPARE(wait(f.service->obtenerMovimientosIngrediente(5)), Json({{"movimientos", Json::array()}}));
        answer(f, "GET", "/ingredientes/6/movimientos", "[]");
        answer(f, "POST", "/ingredientes/6/ajustar-stock", R"("ok")");
        // A write answered 2xx has moved the stock, whatever its body: stored, no failure.
        QCOMPARE(wait(f.service->ajustarStockIngrediente(6, 1, "entrada", 1, "m", "")), Json::object());
        try {
            wait(f.service->obtenerMovimientosIngrediente(6));
            QFAIL("no failure");
        } catch (const HttpError&) {
            QFAIL("not an HTTP failure");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Respuesta invalida del servidor"));
        }
    }

    // A count of 0 means the read must fail, so a successful but empty list could not be written
    // as a row here. An object with the units under "data" is refused as well, unlike in the paged
    // list.
    void unitsFailWhenTheyDoNotRead_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("count");
        QTest::newRow("list") << QByteArray(R"([{"id":1,"nombre":"kg"}])") << 200 << 1;
        QTest::newRow("object") << QByteArray(R"({"data":[{"id":1}]})") << 200 << 0;
        QTest::newRow("server error") << QByteArray(R"({"message":"x"})") << 500 << 0;
    }
    void unitsFailWhenTheyDoNotRead() {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(int, count);
        Fixture f;
        answer(f, "GET", "/ingredientes/unidades", reply, status);
        // A failure or a reply that is not a list is passed on, so a form can say why.
        std::exception_ptr error;
        const std::optional<Json> units = QCoro::waitFor(vok::test::catching(f.service->leerUnidades(), error));
        QCOMPARE(bool(error), count == 0);
        if (count) QCOMPARE(int(units->size()), count);
    }
};

// A Q_OBJECT class defined in a .cpp needs its moc output included in that same file, after the
// class definitions.
VOK_TEST(NumberTextTest)
VOK_TEST(IngredientesServiceTest)
#include "ingredientes_service_tests.moc"
