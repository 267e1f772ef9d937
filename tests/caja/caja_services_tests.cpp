/*
 * Runs two register services against a fake HTTP backend and checks both sides of the exchange:
 * the JSON that comes back to the caller and the method, path, query or body that the backend
 * recorded. A test builds its own fixture, sets the routes, runs the service's task to its end
 * with `wait`, and then reads `lastRequest()`. That call reports the latest request, so its checks
 * must follow directly after the call they belong to. Table-driven tests feed raw statuses and
 * bodies, and an empty expected text there means the call has to throw.
 */
#include <QTest>

#include "core/http_client.h"
#include "models/json_readers.h"
#include "services/cajas_service.h"
#include "services/flujo_caja_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ServiceFixture;
using vok::test::wait;

namespace {

// These method names serve both to register routes and to compare recorded requests, so both sides
// use the same spelling.
const QString kGetCaja = QStringLiteral("GET");
const QString kPostCaja = QStringLiteral("POST");

// A reply body written out as is, malformed JSON included.
FakeResponse jsonBytes(const QByteArray& body, int status) {
    // The declared type stays JSON even for a broken body, so a failing row fails on its status or
    // its content and not on the content type.
    return FakeResponse::text(body, status, "application/json");
}

}  // namespace

// Pins how the flow service builds its queries, which reply shapes it accepts, the path and body
// of its single calls, and that errors are not swallowed.
class FlujoCajaServiceTest : public QObject {
    Q_OBJECT
private slots:
    // Compares the whole raw query, so the test fails on an extra empty parameter or a changed
    // order as well as on a missing value.
    void listQueryKeysOnlyWhenGiven() {
        ServiceFixture<FlujoCajaService> f;
        f.backend.onJson(kGetCaja, QStringLiteral("/flujo-caja"), {{"data", Json::array()}});
        wait(f.service->leerFlujos(std::nullopt, 1, std::nullopt));
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("page=1&per_page=20"));

        // The last two arguments are the register (7) and the page size (1). The query puts them
        // in another order: `per_page` comes right after `page`, and `caja_id` comes last.
        wait(f.service->leerFlujos(QStringLiteral("Abierta"), 1, std::nullopt, 7, 1));
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("page=1&per_page=1&estado=Abierta&caja_id=7"));

        // With the register and page size left out, `per_page` is 20 again and no `caja_id`
        // appears. The branch goes out as `sucursal_id`.
        wait(f.service->leerFlujos(QStringLiteral("Cerrada"), 3, QStringLiteral("2")));
        QCOMPARE(f.backend.lastRequest().rawQuery,
                 QStringLiteral("page=3&per_page=20&estado=Cerrada&sucursal_id=2"));
    }

    // Columns are the HTTP status, the raw body and the compact dump expected back.
    void listReplyShapes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        // `total` is text here and must stay text: an object reply is handed on without converting
        // its values.
        QTest::newRow("object unchanged")
            << 200 << QByteArray(R"({"data":[{"id":1}],"meta":{"total":"1"}})")
            << QByteArray(R"({"data":[{"id":1}],"meta":{"total":"1"}})");
        // A bare list gets the same outer shape as a paged reply, with empty `meta` and `links`,
        // so callers can read `data` in both cases.
        QTest::newRow("bare list wrapped")
            << 200 << QByteArray(R"([{"id":1},{"id":2}])")
            << QByteArray(R"({"data":[{"id":1},{"id":2}],"meta":{},"links":{}})");
        // Empty: the read fails, never an empty list of flows.
        QTest::newRow("500 fails") << 500 << QByteArray(R"({"message":"boom"})") << QByteArray();
        QTest::newRow("malformed JSON fails") << 200 << QByteArray(R"({"data":[)") << QByteArray();
        // The body is a quoted string and therefore valid JSON. It parses, and the read must fail
        // because the value is neither an object nor a list.
        QTest::newRow("an HTML page fails") << 200 << QByteArray(R"("<html></html>")") << QByteArray();
    }
    void listReplyShapes() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        ServiceFixture<FlujoCajaService> f;
        // Captures by copy, so the handler owns its status and body and does not depend on the
        // test's locals.
        f.backend.on(kGetCaja, QStringLiteral("/flujo-caja"),
                     [=](const RecordedRequest&) { return jsonBytes(body, status); });
        if (expected.isEmpty()) {
            // Accepts whatever derives from std::exception, since the rows fail for different
            // reasons: a status, a parse error or a wrong shape.
            QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->leerFlujos(std::nullopt, 1, std::nullopt)));
            return;
        }
        const Json got = wait(f.service->leerFlujos(std::nullopt, 1, std::nullopt));
        // Compares text, so key order counts too: `data`, then `meta`, then `links`.
        QCOMPARE(QByteArray::fromStdString(got.dump()), expected);
    }

    // The stubbed replies carry different ids (9 and 5), so the returned value shows which route
    // answered, besides the recorded path.
    void singleReadsAndWritesHitTheirPaths() {
        ServiceFixture<FlujoCajaService> f;
        // Later routes are matched first: the generic one goes in first.
        f.backend.onJson(kGetCaja, QStringLiteral("/flujo-caja/:id"), {{"id", 9}});
        // `/flujo-caja/actual` also fits the `:id` pattern. Registered the other way round, the
        // generic route would answer and the check below would read 9 instead of 5.
        f.backend.onJson(kGetCaja, QStringLiteral("/flujo-caja/actual"), {{"id", 5}});
        f.backend.onJson(kGetCaja, QStringLiteral("/flujo-caja/conteo/:id"), {{"efectivo_esperado", "10"}});
        f.backend.onJson(kPostCaja, QStringLiteral("/flujo-caja/abrir"), {{"ok", true}});
        f.backend.onJson(kPostCaja, QStringLiteral("/flujo-caja/cerrar/:id"), {{"ok", true}});
        f.backend.onJson(kPostCaja, QStringLiteral("/flujo-caja/update/:id"), {{"ok", true}});

        // The register id travels in the query as `caja_id=4`, while the reads below put the flow
        // id in the path.
        QCOMPARE(wait(f.service->obtenerFlujoActual(4))["id"].get<int>(), 5);
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/flujo-caja/actual"));
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("caja_id=4"));

        QCOMPARE(wait(f.service->obtenerFlujo(9))["id"].get<int>(), 9);
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/flujo-caja/9"));
        wait(f.service->obtenerFlujoConteo(9));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/flujo-caja/conteo/9"));

        // Amounts are text here and must arrive as text; the service passes the caller's body on
        // as given.
        const Json abrir = {{"caja_id", "3"}, {"saldo_inicial", "0"}};
        wait(f.service->abrir(abrir));
        QCOMPARE(f.backend.lastRequest().method, kPostCaja);
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/flujo-caja/abrir"));
        QCOMPARE(*f.backend.lastRequest().json, abrir);

        const Json cerrar = {{"saldo_final", "1500.50"}};
        wait(f.service->cerrar(12, cerrar));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/flujo-caja/cerrar/12"));
        QCOMPARE(*f.backend.lastRequest().json, cerrar);

        const Json editar = {{"saldo_inicial", 1500.5}, {"estado", "Abierta"}};
        wait(f.service->editarFlujo(12, editar));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/flujo-caja/update/12"));
        // Checks the raw bytes instead of the parsed value, so 1500.5 must go out as an unquoted
        // number and the keys in the caller's order.
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"saldo_inicial":1500.5,"estado":"Abierta"})"));
    }

    // Asks for HttpError in particular, on a read (500) and on a write (422), so a caller can tell
    // a refused request from an unreadable reply.
    void singleReadFailuresReachTheCaller() {
        ServiceFixture<FlujoCajaService> f;
        f.backend.setStatus(kGetCaja, QStringLiteral("/flujo-caja/actual"), 500, {{"message", "x"}});
        f.backend.setStatus(kPostCaja, QStringLiteral("/flujo-caja/cerrar/:id"), 422, {{"message", "x"}});
        QVERIFY_THROWS_EXCEPTION(HttpError, wait(f.service->obtenerFlujoActual(1)));
        QVERIFY_THROWS_EXCEPTION(HttpError, wait(f.service->cerrar(12, Json::object())));
    }
};

// Covers the register service: list queries, reading all pages, the branch lookup and the single
// calls.
class CajasServiceTest : public QObject {
    Q_OBJECT
private slots:
    void listQueryKeysOnlyWhenGiven() {
        ServiceFixture<CajasService> f;
        f.backend.onJson(kGetCaja, QStringLiteral("/cajas"), {{"data", Json::array()}});
        wait(f.service->leerCajas(1, std::nullopt));
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("page=1&per_page=20"));
        // Arguments are page, branch, page size, search and register. In the query the search goes
        // before the branch, and the text compared fixes that order.
        wait(f.service->leerCajas(2, QStringLiteral("3"), 100, QStringLiteral("norte"), 8));
        QCOMPARE(f.backend.lastRequest().rawQuery,
                 QStringLiteral("page=2&per_page=100&q=norte&sucursal_id=3&caja_id=8"));
    }

    void listReplyShapes() {
        ServiceFixture<CajasService> f;
        f.backend.onJson(kGetCaja, QStringLiteral("/cajas"), Json::parse(R"([{"id":1}])"));
        QCOMPARE(wait(f.service->leerCajas(1, std::nullopt)), Json::parse(R"({"data":[{"id":1}],"meta":{},"links":{}})"));
        // A failure and a reply that is no list reach the caller: the home card tells them.
        f.backend.setStatus(kGetCaja, QStringLiteral("/cajas"), 500);
        QVERIFY_THROWS_EXCEPTION(HttpError, wait(f.service->leerCajas(1, std::nullopt)));
        // The forced 500 has to be lifted first, or it would go on answering instead of the HTML
        // route set next.
        f.backend.clearOverrides();
        f.backend.replace(kGetCaja, QStringLiteral("/cajas"),
                          [](const RecordedRequest&) { return FakeResponse::text("<html></html>", 200, "text/html"); });
        // The status is 200 this time, so the error is a JsonReadError from the content and not an
        // HttpError.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->leerCajas(1, std::nullopt)));
    }

    // The registers a picker offers come from every page, asked for with the same
    // filters; a page without `data` holds none, a `data` that is no list fails the read.
    void todasLasCajasReadsEveryPage() {
        ServiceFixture<CajasService> f;
        f.backend.on(kGetCaja, QStringLiteral("/cajas"), [](const RecordedRequest& r) {
            // Pages 1 and 2 each return one row whose id is the page number, so the merged list
            // also proves the order. Page 3 has `meta` but no `data`.
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            if (page == 3) return FakeResponse::json({{"meta", {{"current_page", 3}, {"last_page", 3}}}});
            const Json meta = {{"current_page", page}, {"last_page", 3}, {"per_page", 1}, {"total", 2}};
            return FakeResponse::json({{"data", Json::array({{{"id", page}}})}, {"meta", meta}});
        });
        QCOMPARE(wait(f.service->todasLasCajas(QStringLiteral("2"), 100)), Json::parse(R"([{"id":1},{"id":2}])"));
        // `total` is 2 and both rows are in after page 2, yet a third request is expected:
        // `last_page` decides when reading stops, not the row count. The page size and branch are
        // repeated on every page.
        QCOMPARE(f.backend.requestTargets(), QStringList({"GET /cajas?page=1&per_page=100&sucursal_id=2",
                                                          "GET /cajas?page=2&per_page=100&sucursal_id=2",
                                                          "GET /cajas?page=3&per_page=100&sucursal_id=2"}));
        f.backend.replaceJson(kGetCaja, QStringLiteral("/cajas"), {{"data", {{"id", 1}}}});
        QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->todasLasCajas(std::nullopt, 100)));
    }

    // Unlike the register list, this lookup returns the bare array, without a `data` wrapper.
    void sucursales_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("data list") << 200 << QByteArray(R"({"data":[{"id":1,"nombre":"Centro"}]})")
                                   << QByteArray(R"([{"id":1,"nombre":"Centro"}])");
        QTest::newRow("bare list") << 200 << QByteArray(R"([{"id":2}])") << QByteArray(R"([{"id":2}])");
        // Empty: the lookup fails (told at the branch filter), never "no branches".
        QTest::newRow("no data") << 200 << QByteArray(R"({"meta":{}})") << QByteArray();
        QTest::newRow("data an object") << 200 << QByteArray(R"({"data":{"id":1}})") << QByteArray();
        QTest::newRow("text") << 200 << QByteArray(R"("hola")") << QByteArray();
        // The body alone would be a good list; the 500 must win over it.
        QTest::newRow("500") << 500 << QByteArray(R"({"data":[{"id":1}]})") << QByteArray();
    }
    void sucursales() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        ServiceFixture<CajasService> f;
        f.backend.on(kGetCaja, QStringLiteral("/sucursales"),
                     [=](const RecordedRequest&) { return jsonBytes(body, status); });
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->obtenerSucursales()));
        } else {
            const Json got = wait(f.service->obtenerSucursales());
            QCOMPARE(QByteArray::fromStdString(got.dump()), expected);
        }
        // Runs for failing rows as well. The latest request is still page 1, so these replies,
        // which carry no page count, lead to no second page.
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("page=1&per_page=100"));
    }

    void singleReadAndWrites() {
        ServiceFixture<CajasService> f;
        f.backend.onJson(kPostCaja, QStringLiteral("/cajas/store"), {{"id", 1}});
        f.backend.onJson(kPostCaja, QStringLiteral("/cajas/update/:id"), {{"id", 4}});
        f.backend.setStatus(kGetCaja, QStringLiteral("/cajas/:id"), 404, {{"message", "No encontrada"}});
        // The null responsible must reach the backend as an explicit null; dropping the key would
        // make the body comparison fail.
        const Json body = {{"nombre", "Caja 1"}, {"sucursal_id", "2"}, {"estado", "Activa"}, {"responsable_id", nullptr}};
        wait(f.service->crearCaja(body));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/cajas/store"));
        QCOMPARE(*f.backend.lastRequest().json, body);
        wait(f.service->editarCaja(4, body));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/cajas/update/4"));
        // The route answers 404 for every id, and the request is still recorded, so the path can
        // be checked after the throw.
        QVERIFY_THROWS_EXCEPTION(HttpError, wait(f.service->obtenerCaja(99)));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/cajas/99"));
    }
};

// The moc include at the end is needed because the Q_OBJECT classes are defined in this source
// file and not in a header.
VOK_TEST(FlujoCajaServiceTest)
VOK_TEST(CajasServiceTest)
#include "caja_services_tests.moc"
