/*
 * Checks the HTTP side of DamagedStockService: which request each call sends and what it makes of
 * the reply. Every test builds its own fixture, sets the reply of the fake backend, runs the
 * coroutine to its end with wait() and then reads the recorded request. Reads raise on any failing
 * status, whereas writes hand back statuses below 500 with their body, so that a refusal can be
 * shown. Searches, branches and the report also check the shape of the reply and throw when it is
 * not what they need.
 */
#include <QTest>

#include "core/http_client.h"
#include "models/json_readers.h"
#include "services/damaged_stock_service.h"
#include "support/backend/fake_backend.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {
using DamagedFixture = vok::test::ServiceFixture<DamagedStockService>;

// Lets a data row name a write, since a coroutine call cannot be stored in the table itself.
enum class EscrituraDanado { Ingresar, Actualizar, Resolver, Eliminar };

// Starts the chosen write with fixed arguments, which the expected paths and bodies in the rows
// below repeat. Changing a value here means changing those rows as well.
QCoro::Task<DamagedStockService::Reply> escribirDanado(DamagedStockService& s, EscrituraDanado op) {
    switch (op) {
    case EscrituraDanado::Ingresar:
        return s.ingresarACuarentena(Json{{"item_id", 12}, {"cantidad", 5.0}});
    case EscrituraDanado::Actualizar: return s.actualizarDamagedStock(7, Json{{"etapa", "EN_RECLAMO"}, {"notas", ""}});
    case EscrituraDanado::Resolver: return s.resolverStock(7, Json{{"resultado", "DESECHADO"}, {"notas", "x"}});
    case EscrituraDanado::Eliminar: return s.eliminarDamagedStock(7);
    }
    // Reached only for a value outside the four cases; it gives the function a return on every
    // path.
    return s.eliminarDamagedStock(0);
}

// Runs a task to its end and gives the status of the HttpError it raised, or 0 when it raised
// nothing. Other exceptions pass through and fail the test, so a wrong kind of error is not
// mistaken for a status.
template <class T>
int raisedStatusOf(QCoro::Task<T> task) {
    try {
        vok::test::wait(std::move(task));
    } catch (const HttpError& e) {
        return e.status;
    }
    return 0;
}
}  // namespace

// Needed to carry the enum through QFETCH and the data columns. The macro has to stand at global
// scope, after the enum is defined and before the class uses it in a column.
Q_DECLARE_METATYPE(EscrituraDanado)

class DamagedStockServiceTest : public QObject {
    Q_OBJECT
private slots:
    void listQueryKeepsItsOrder_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("query");
        // "all" is a real value and is sent for each filter, while an empty search text is left
        // out.
        QTest::newRow("all is sent, no search") << QString() << "all" << 1
                                                << "page=1&per_page=20&sucursal_id=all&item_type=all&etapa=all"
                                                   "&resultado=all&orden=Fecha%20creado%20Desc";
        // Empty filters are left out of the query altogether instead of being sent without a
        // value. The search stands between the page size and the sort order.
        QTest::newRow("empty filters go out") << "12" << QString() << 3
                                              << "page=3&per_page=20&busqueda=12&orden=Fecha%20creado%20Desc";
    }
    void listQueryKeepsItsOrder() {
        QFETCH(QString, busqueda);
        QFETCH(QString, filtro);
        QFETCH(int, page);
        QFETCH(QString, query);
        DamagedFixture f;
        const Json pagina = {{"data", Json::array()}, {"meta", {{"total", 0}}}};
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/damaged-stock"), pagina);
        // One value feeds all four filters, which is enough because each row treats them alike.
        // The reply comes back unchanged, without being read into records.
        QCOMPARE(vok::test::wait(f.service->obtenerDamagedStock(busqueda, filtro, filtro, page, filtro, filtro)), pagina);
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
    }

    // A read has no use for a refusal, so a 404 and even a 422 raise with their status, unlike the
    // same 422 on a write.
    void readsRaiseOutside2xx() {
        DamagedFixture f;
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/damaged-stock/4"), {{"id", 4}});
        QCOMPARE(vok::test::wait(f.service->obtenerDamagedStockPorId(4)), Json({{"id", 4}}));
        f.backend.setStatus(QStringLiteral("GET"), QStringLiteral("/damaged-stock/5"), 404, {{"message", "No"}});
        QCOMPARE(raisedStatusOf(f.service->obtenerDamagedStockPorId(5)), 404);
        f.backend.setStatus(QStringLiteral("GET"), QStringLiteral("/damaged-stock"), 422);
        QCOMPARE(raisedStatusOf(f.service->obtenerDamagedStock({}, {}, {}, 1, {}, {})), 422);
    }

    void writesSendTheirRequest_data() {
        QTest::addColumn<EscrituraDanado>("op");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // The quantity stays 5.0 in the body, and the bytes are compared, so both the number
        // format and the key order are fixed.
        QTest::newRow("intake") << EscrituraDanado::Ingresar << "POST" << "/damaged-stock/ingresar"
                                << QByteArray(R"({"item_id":12,"cantidad":5.0})");
        // Empty notes are still sent, which lets an edit clear them.
        QTest::newRow("edit") << EscrituraDanado::Actualizar << "POST" << "/damaged-stock/update/7"
                              << QByteArray(R"({"etapa":"EN_RECLAMO","notas":""})");
        QTest::newRow("resolve") << EscrituraDanado::Resolver << "POST" << "/damaged-stock/resolver/7"
                                 << QByteArray(R"({"resultado":"DESECHADO","notas":"x"})");
        // The delete carries its id in the path and sends no body at all.
        QTest::newRow("delete") << EscrituraDanado::Eliminar << "DELETE" << "/damaged-stock/7" << QByteArray();
    }
    void writesSendTheirRequest() {
        QFETCH(EscrituraDanado, op);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        DamagedFixture f;
        // Answers with 201 rather than 200 to show that the exact status reaches the caller and is
        // not reduced to success or failure.
        f.backend.onJson(method, path, {{"message", "Listo"}}, 201);
        const DamagedStockService::Reply r = vok::test::wait(escribirDanado(*f.service, op));
        QCOMPARE(r.status, 201);
        QCOMPARE(r.data, Json({{"message", "Listo"}}));
        const RecordedRequest req = f.backend.lastRequest();
        QCOMPARE(req.method, method);
        QCOMPARE(req.path, path);
        QCOMPARE(req.body, body);
        QCOMPARE(req.header("Accept"), QByteArray("application/json"));
    }

    // Below 500 every reply (a redirect unfollowed) comes back with its status; 500 and up raise.
    void writesHandBackStatusesBelow500_data() {
        QTest::addColumn<EscrituraDanado>("op");
        QTest::addColumn<int>("status");
        QTest::newRow("intake 422") << EscrituraDanado::Ingresar << 422;
        QTest::newRow("resolve 409") << EscrituraDanado::Resolver << 409;
        QTest::newRow("delete 302") << EscrituraDanado::Eliminar << 302;
        QTest::newRow("edit 500") << EscrituraDanado::Actualizar << 500;
        QTest::newRow("intake 503") << EscrituraDanado::Ingresar << 503;
    }
    void writesHandBackStatusesBelow500() {
        QFETCH(EscrituraDanado, op);
        QFETCH(int, status);
        DamagedFixture f;
        const Json refusal = {{"message", "Cantidad inválida"}};
        // The wildcards cover all four writes with one handler. It captures locals by reference,
        // so it may only be called while this test is running.
        f.backend.on(QStringLiteral("*"), QStringLiteral("/damaged-stock/*"), [&](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(refusal, status);
            // The redirect points back at the same backend, so following it would leave a recorded
            // GET for /elsewhere, which the last check looks for.
            if (status == 302) r.headers.append({"Location", f.backend.baseUrl().toUtf8() + "/elsewhere"});
            return r;
        });
        if (status >= 500) {
            QCOMPARE(raisedStatusOf(escribirDanado(*f.service, op)), status);
        } else {
            const DamagedStockService::Reply r = vok::test::wait(escribirDanado(*f.service, op));
            QCOMPARE(r.status, status);
            // accepted() has to be false for 302, 409 and 422 alike. The body is kept, so the
            // message can still be shown.
            QVERIFY(!r.accepted());
            QCOMPARE(r.data, refusal);
        }
        QVERIFY(f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/elsewhere")).isEmpty());
    }

    void searchesSendUntrimmedTextAndRefuseWhatIsNoList_data() {
        QTest::addColumn<bool>("ingredientes");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<Json>("expected");
        const Json list = Json::array({{{"id", 1}, {"nombre", "Arroz"}, {"existencias", "5"}}});
        QTest::newRow("products list") << false << list << list;
        // A list wrapped in an object under "data" is refused as well; the search takes only a
        // bare list and does not look inside.
        QTest::newRow("products object") << false << Json{{"data", list}} << Json();
        QTest::newRow("ingredients list") << true << list << list;
        QTest::newRow("ingredients text") << true << Json("x") << Json();
    }
    void searchesSendUntrimmedTextAndRefuseWhatIsNoList() {
        QFETCH(bool, ingredientes);
        QFETCH(Json, reply);
        QFETCH(Json, expected);
        DamagedFixture f;
        const QString path = ingredientes ? QStringLiteral("/damaged-stock/ingredientes")
                                          : QStringLiteral("/damaged-stock/productos");
        f.backend.onJson(QStringLiteral("GET"), path, reply);
        // A reply that is no list (null expected) is a failed search, never "no items".
        if (expected.is_null()) {
            // Both searches go through the same checks, with the flag choosing the call. The
            // exception comes out of wait(), so the task has to be run and not merely created.
            QVERIFY_THROWS_EXCEPTION(JsonReadError, ingredientes ? vok::test::wait(f.service->buscarIngredientes(3, QStringLiteral(" a")))
                                                                 : vok::test::wait(f.service->buscarProductos(3, QStringLiteral(" a"))));
            return;
        }
        const Json got = ingredientes ? vok::test::wait(f.service->buscarIngredientes(3, QStringLiteral(" a")))
                                      : vok::test::wait(f.service->buscarProductos(3, QStringLiteral(" a")));
        QCOMPARE(got, expected);
        const RecordedRequest req = f.backend.lastRequest();
        QCOMPARE(req.path, path);
        // The leading space is kept and encoded, so " a" goes out as %20a. Trimming is left to the
        // caller.
        QCOMPARE(req.rawQuery, QStringLiteral("sucursal_id=3&q=%20a"));
        // A failed search is the caller's to tell.
        f.backend.setStatus(QStringLiteral("GET"), path, 500);
        // A failing status raises HttpError, whereas a wrong shape with a good status raises
        // JsonReadError, so a caller has two kinds of failure to handle.
        const int raised = ingredientes ? raisedStatusOf(f.service->buscarIngredientes(3, QStringLiteral("ab")))
                                        : raisedStatusOf(f.service->buscarProductos(3, QStringLiteral("ab")));
        QCOMPARE(raised, 500);
    }

    // A reply whose branches do not read is a failed read (null expected), never "no branches".
    void branchesComeFromTheProductLookups_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<Json>("expected");
        const Json list = Json::array({{{"id", 3}, {"nombre", "Centro"}}});
        QTest::newRow("object with list") << Json{{"sucursales", list}, {"marcas", Json::array()}} << list;
        // A missing key means there are no branches and gives an empty list. Only a key with a
        // wrong value, or a reply that is no object, counts as a failed read.
        QTest::newRow("object without branches") << Json{{"marcas", Json::array()}} << Json::array();
        QTest::newRow("sucursales not a list") << Json{{"sucursales", "x"}} << Json();
        // The branches must sit under their key; a bare list is refused even though its entries
        // have the right form.
        QTest::newRow("bare list") << list << Json();
        QTest::newRow("html page") << Json("<html></html>") << Json();
    }
    void branchesComeFromTheProductLookups() {
        QFETCH(Json, reply);
        QFETCH(Json, expected);
        DamagedFixture f;
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/productos/foraneas"), reply);
        if (expected.is_null()) {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, vok::test::wait(f.service->obtenerSucursales()));
            // The shape check is also open as a static function that works on a reply already at
            // hand. It must agree with the full request for every row.
            QVERIFY_THROWS_EXCEPTION(JsonReadError, DamagedStockService::sucursalesDeForaneas(reply));
            return;
        }
        QCOMPARE(vok::test::wait(f.service->obtenerSucursales()), expected);
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/productos/foraneas"));
        QCOMPARE(DamagedStockService::sucursalesDeForaneas(reply), expected);
    }

    void branchLookupFailureRaises() {
        DamagedFixture f;
        f.backend.setStatus(QStringLiteral("GET"), QStringLiteral("/productos/foraneas"), 503);
        // The failing status comes through as an HttpError, so it can be told apart from a reply
        // with the wrong shape.
        QCOMPARE(raisedStatusOf(f.service->obtenerSucursales()), 503);
    }

    void reportSendsSupplierOnlyWhenChosen_data() {
        QTest::addColumn<QString>("proveedor");
        QTest::addColumn<QString>("query");
        // "all" is dropped here, while the list filters send it. The report knows no such value:
        // without a supplier it covers every one, and an empty text is treated the same way.
        QTest::newRow("all") << "all" << "fecha_desde=2025-01-01&fecha_hasta=2025-01-31";
        QTest::newRow("empty") << QString() << "fecha_desde=2025-01-01&fecha_hasta=2025-01-31";
        QTest::newRow("one") << "4" << "fecha_desde=2025-01-01&fecha_hasta=2025-01-31&proveedor_id=4";
    }
    void reportSendsSupplierOnlyWhenChosen() {
        QFETCH(QString, proveedor);
        QFETCH(QString, query);
        DamagedFixture f;
        const Json report = {{"data", Json::array()}, {"resumen", Json::object()}, {"proveedores", Json::array()}};
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/damaged-stock/reporte-productos"), report);
        // The report comes back as it was sent, with its rows, summary and suppliers together.
        QCOMPARE(vok::test::wait(f.service->obtenerReporteProductosDanados(QStringLiteral("2025-01-01"),
                                                                           QStringLiteral("2025-01-31"), proveedor)),
                 report);
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
    }

    void reportOfAnotherShapeFailsWithItsText() {
        DamagedFixture f;
        // The status is good and only the shape is wrong: a list arrives where the report object
        // is expected.
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/damaged-stock/reporte-productos"), Json::array());
        QString message;
        try {
            vok::test::wait(f.service->obtenerReporteProductosDanados(QStringLiteral("a"), QStringLiteral("b"), {}));
        } catch (const std::exception& e) {
            // The catch is on the base class because only the text matters here. It is decoded as
            // UTF-8 for its accented letters; if nothing were thrown, the empty message would fail
            // the comparison.
            message = QString::fromUtf8(e.what());
        }
        QCOMPARE(message, QStringLiteral("Respuesta inválida del reporte de inventario dañado"));
    }
};

VOK_TEST(DamagedStockServiceTest)
#include "damaged_stock_service_tests.moc"
