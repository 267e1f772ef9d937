/*
 * Drives InventarioOperativoService against a fake backend and checks both directions: the method,
 * path, query and body of what it sends, and the Json or exception it makes of the reply. Each
 * test registers its canned replies first, then blocks on the service's task with wait, and last
 * looks at the result or at lastRequest. The fixture is a local of each test, so no reply or
 * recorded request passes from one test to the next. Queries and bodies are compared as exact
 * text, so the order of parameters and keys is part of what is checked.
 */
#include <QTest>

#include "models/json_readers.h"

#include "services/inventario_operativo_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {
using OperativoFixture = vok::test::ServiceFixture<InventarioOperativoService>;
const QString kPath = QStringLiteral("/inventario-operativo");
}  // namespace

class InventarioOperativoServiceTest : public QObject {
    Q_OBJECT
private slots:
    // The page number has no column of its own; the test derives it from the expected query.
    void listQueryCarriesOnlyTheFiltersInUse_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("sucursal");
        QTest::addColumn<bool>("alertas");
        QTest::addColumn<QString>("query");
        QTest::newRow("nothing") << "" << "all" << "all" << false << "page=1";
        QTest::newRow("all of them") << "guantes" << "4" << "2" << true
                                     << "page=3&busqueda=guantes&categoria=4&sucursal=2&solo_alertas=true";
        // "all" is the value that leaves a category out, not the empty text. An empty busqueda is
        // dropped, while an empty categoria still goes out as "categoria=".
        QTest::newRow("empty category value is sent") << "" << "" << "all" << false << "page=3&categoria=";
    }
    void listQueryCarriesOnlyTheFiltersInUse() {
        QFETCH(QString, busqueda);
        QFETCH(QString, categoria);
        QFETCH(QString, sucursal);
        QFETCH(bool, alertas);
        QFETCH(QString, query);
        OperativoFixture f;
        // The reply says current_page 1 even when page 3 was asked for, so a service that rewrote
        // a map's meta would be noticed.
        f.backend.onJson("GET", kPath, {{"data", Json::array()}, {"meta", {{"current_page", 1}}}});
        // The row "nothing" expects exactly "page=1" and so asks for page 1; the other two expect
        // "page=3&..." and ask for page 3.
        const int page = query == QLatin1String("page=1") ? 1 : 3;
        const Json reply = vok::test::wait(f.service->obtenerItems(page, busqueda, categoria, sucursal, alertas));
        QCOMPARE(f.backend.lastRequest().path, kPath);
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
        QCOMPARE(reply, (Json{{"data", Json::array()}, {"meta", {{"current_page", 1}}}}));  // a map comes as is
    }

    void listRepliesOfOtherShapesBecomeOnePage_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Json>("expected");
        // The page is made up around the list: current_page is the 2 that the test asks for,
        // last_page is 1 and total is the 3 elements received.
        QTest::newRow("bare list of 3")
            << QByteArray(R"([{"id":1},{"id":2},{"id":3}])")
            << Json{{"data", Json::array({{{"id", 1}}, {{"id", 2}}, {{"id", 3}}})},
                    {"meta", {{"current_page", 2}, {"last_page", 1}, {"total", 3}}}};
        // No list at all is a failed read (null expected), never an empty page.
        QTest::newRow("text") << QByteArray(R"("nada")") << Json();
        QTest::newRow("html page") << QByteArray("<html></html>") << Json();
    }
    void listRepliesOfOtherShapesBecomeOnePage() {
        QFETCH(QByteArray, body);
        QFETCH(Json, expected);
        OperativoFixture f;
        // The body goes out byte for byte, because the html row could not be expressed as a Json
        // value; that row also needs its own content type.
        f.backend.on("GET", kPath, [body](const RecordedRequest&) {
            FakeResponse r;
            r.body = body;
            if (body.startsWith('<')) r.contentType = "text/html";
            return r;
        });
        // A null expected value marks the rows where the read must throw, so there is no page to
        // compare.
        if (expected.is_null()) {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, vok::test::wait(f.service->obtenerItems(2, "", "all", "all", false)));
            return;
        }
        QCOMPARE(vok::test::wait(f.service->obtenerItems(2, "", "all", "all", false)), expected);
    }

    void lookupsAndMovementsOfAnotherShapeFail() {
        OperativoFixture f;
        // Each reply has the shape the other read wants: the lookups must be a map and the
        // movements a bare list. A list wrapped in "data" is refused for movements, though the
        // item list accepts it.
        f.backend.onJson("GET", kPath + "/foraneas", Json::array({{{"id", 1}}}));
        f.backend.onJson("GET", kPath + "/7/movimientos", {{"data", Json::array({{{"tipo", "entrada"}}})}});
        QVERIFY_THROWS_EXCEPTION(JsonReadError, vok::test::wait(f.service->obtenerForaneas()));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, vok::test::wait(f.service->obtenerMovimientos(7)));
        const Json lookups = {{"categorias", Json::array({{{"id", 1}, {"nombre", "Aseo"}}})}};
        const Json movements = Json::array({{{"tipo", "entrada"}, {"cantidad", 2}}});
        // The same two routes are registered again, and the reads that follow rely on the newer
        // replies being served.
        f.backend.onJson("GET", kPath + "/foraneas", lookups);
        f.backend.onJson("GET", kPath + "/7/movimientos", movements);
        QCOMPARE(vok::test::wait(f.service->obtenerForaneas()), lookups);
        QCOMPARE(vok::test::wait(f.service->obtenerMovimientos(7)), movements);
    }

    void writesSendTheirBodiesToTheirPaths() {
        OperativoFixture f;
        // Creation is answered with 201, which has to count as success just as the default status
        // does.
        f.backend.onJson("POST", kPath + "/store", {{"id", 9}}, 201);
        f.backend.onJson("POST", kPath + "/update/9", {{"id", 9}});
        f.backend.onJson("DELETE", kPath + "/9", {{"message", "ok"}});
        const Json body = {{"nombre", "Guantes"}, {"activo", true}};
        QCOMPARE(vok::test::wait(f.service->crearItem(body)), (Json{{"id", 9}}));
        // Bytes are compared, so nombre must come before activo, as it was put into the body.
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"nombre":"Guantes","activo":true})"));
        QCOMPARE(vok::test::wait(f.service->actualizarItem(9, body)), (Json{{"id", 9}}));
        QCOMPARE(f.backend.lastRequest().path, kPath + "/update/9");
        vok::test::wait(f.service->eliminarItem(9));
        QCOMPARE(f.backend.lastRequest().method, QStringLiteral("DELETE"));
        QCOMPARE(f.backend.lastRequest().path, kPath + "/9");
    }

    void stockMoveSendsTheDetailOnlyWhenSomethingIsLeft_data() {
        // The quantity stays a Json value so that its number type survives: the integer 2 is
        // written as 2 and the decimal as 2.5.
        QTest::addColumn<Json>("cantidad");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<QByteArray>("body");
        // Three spaces trim down to nothing, so the detalle key is left out rather than sent
        // empty.
        QTest::newRow("blank detail") << Json(2) << "   " << QByteArray(R"({"tipo":"salida","cantidad":2,"motivo":"Consumo operativo"})");
        QTest::newRow("trimmed detail") << Json(2.5) << " caja 3 "
                                        << QByteArray(R"({"tipo":"salida","cantidad":2.5,"motivo":"Consumo operativo","detalle":"caja 3"})");
    }
    void stockMoveSendsTheDetailOnlyWhenSomethingIsLeft() {
        QFETCH(Json, cantidad);
        QFETCH(QString, detalle);
        QFETCH(QByteArray, body);
        OperativoFixture f;
        f.backend.onJson("POST", kPath + "/4/ajustar-stock", {{"ok", true}});
        vok::test::wait(f.service->ajustarStock(4, "salida", cantidad, "Consumo operativo", detalle));
        QCOMPARE(f.backend.lastRequest().body, body);
    }

    void refusalsRaise() {
        OperativoFixture f;
        f.backend.onJson("POST", kPath + "/store", {{"message", "nombre requerido"}}, 422);
        bool raised = false;
        try {
            // Any exception derived from std::exception passes; the test does not tie the 422 to a
            // particular type or message.
            vok::test::wait(f.service->crearItem({{"nombre", ""}}));
        } catch (const std::exception&) {
            raised = true;
        }
        QVERIFY(raised);
    }
};

VOK_TEST(InventarioOperativoServiceTest)
#include "inventario_operativo_service_tests.moc"
