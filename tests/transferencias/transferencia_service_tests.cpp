// The transfer client against the fake backend: the list's query, the searches' query,
// the mass transfer's JSON body, the shape fallbacks of the lookups and the failures
// that every call lets through.
#include <QTest>

#include "models/json_readers.h"

#include "services/transferencia_inventario_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ServiceFixture;
using vok::test::wait;

namespace {

using TrasladoFixture = ServiceFixture<TransferenciaInventarioService>;

// Waits for the task to finish and hands back whatever it threw. The result is a null pointer when
// the task ended normally, so callers check it before rethrowing: std::rethrow_exception on a null
// pointer is undefined behaviour.
template <class T>
std::exception_ptr trasladoFailure(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    // The task fills a local variable through a reference, so it has to end inside this statement.
    // Its value is dropped; only the failure matters here.
    QCoro::waitFor(vok::test::catching(std::move(task), error));
    return error;
}

}  // namespace

class TransferenciaServiceTest : public QObject {
    Q_OBJECT
private slots:
    // The page and a fixed per_page=20 go out in every row. The search is trimmed first and its
    // key is left out when nothing remains, so two blanks on page 1 give just page=1&per_page=20,
    // while " L-12 " adds q=L-12.
    void listQuery_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("q");
        QTest::addColumn<QString>("query");
        QTest::newRow("blank search left out") << 1 << "  " << "page=1&per_page=20";
        QTest::newRow("empty search left out") << 4 << "" << "page=4&per_page=20";
        QTest::newRow("search trimmed") << 1 << " L-12 " << "page=1&per_page=20&q=L-12";
    }
    // Compares the raw query string rather than single values, so the order of the parameters and
    // their encoding are part of what is held fixed.
    void listQuery() {
        QFETCH(int, page);
        QFETCH(QString, q);
        QFETCH(QString, query);
        TrasladoFixture f;
        // One batch plus its meta block. The service must return this whole object and not only
        // the list under data, since the screen needs the total as well.
        const Json page1 = {{"data", Json::array({{{"lote_id", "L-12"}}})}, {"meta", {{"total", 1}}}};
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/transferencias-inventario"), page1);
        const Json reply = wait(f.service->obtenerTransferencias(page, q));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/transferencias-inventario"));
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
        QCOMPARE(reply, page1);  // handed back as it came
    }

    // Unlike the list's query, these lookups neither trim nor drop the text: an empty search still
    // sends q=, and " har " goes out as %20har%20 with both blanks kept.
    void searches_data() {
        QTest::addColumn<bool>("ingredientes");
        QTest::addColumn<QString>("q");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::newRow("products, empty text still sent") << false << "" << "/compras/productos" << "sucursal_id=3&q=";
        QTest::newRow("ingredients, text as typed") << true << " har " << "/compras/ingredientes" << "sucursal_id=3&q=%20har%20";
    }
    // The flag picks which of the two methods is called, and the reply is registered only under
    // that row's path, so a call to the other lookup's path would not receive it.
    void searches() {
        QFETCH(bool, ingredientes);
        QFETCH(QString, q);
        QFETCH(QString, path);
        QFETCH(QString, query);
        TrasladoFixture f;
        // The stock figure is text on purpose: it must come back as "10" and not be turned into a
        // number on the way.
        const Json items = Json::parse(R"([{"id":15,"nombre":"Harina","existencias":"10"}])");
        f.backend.onJson(QStringLiteral("GET"), path, items);
        const Json reply = ingredientes ? wait(f.service->buscarIngredientes(3, q)) : wait(f.service->buscarProductos(3, q));
        QCOMPARE(f.backend.lastRequest().path, path);
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
        QCOMPARE(reply, items);
    }

    // Branches that do not read are a failed read (null expected), never "no branches";
    // a reply without any has none. A search that is no list fails the same way.
    void wrongShapes_data() {
        // The path column also selects the method under test, and a null expected value stands for
        // a thrown JsonReadError. A null list is therefore expected as an empty array, because a
        // null there would mean failure.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Json>("expected");
        QTest::newRow("sucursales null") << "/productos/foraneas" << QByteArray(R"({"sucursales":null})") << Json::array();
        QTest::newRow("sucursales an object") << "/productos/foraneas" << QByteArray(R"({"sucursales":{"id":1}})") << Json();
        QTest::newRow("lookup a list") << "/productos/foraneas" << QByteArray(R"([{"id":1}])") << Json();
        QTest::newRow("search an object") << "/compras/productos" << QByteArray(R"({"data":[{"id":1}]})") << Json();
    }
    void wrongShapes() {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(Json, expected);
        TrasladoFixture f;
        // Sends the row's bytes as they are, so the service has to parse and judge the shape
        // itself. The bytes are captured by value, so the handler owns what it replies with.
        f.backend.on(QStringLiteral("GET"), path, [body](const RecordedRequest&) {
            FakeResponse r;
            r.body = body;
            return r;
        });
        const bool busqueda = path.startsWith(QLatin1String("/compras"));
        // The failing rows leave here, before the comparison below, as they have no reply to
        // compare.
        if (expected.is_null()) {
            if (busqueda) QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->buscarProductos(1, {})));
            else QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->obtenerSucursales()));
            return;
        }
        const Json reply = busqueda ? wait(f.service->buscarProductos(1, {})) : wait(f.service->obtenerSucursales());
        QCOMPARE(reply, expected);
    }

    // Only the list under sucursales is returned; the categorias beside it are dropped. The second
    // branch has a text id and no name, and still has to pass through unchanged.
    void branchesAreTheLookupsList() {
        TrasladoFixture f;
        const Json sucursales = Json::parse(R"([{"id":1,"nombre":"Matriz"},{"id":"2"}])");
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/productos/foraneas"),
                         {{"categorias", Json::array()}, {"sucursales", sucursales}});
        QCOMPARE(wait(f.service->obtenerSucursales()), sucursales);
    }

    // A 201 counts as success for this call, and its message is handed back to the caller.
    void massTransferSendsTheBodyAsJson() {
        TrasladoFixture f;
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/transferencias-inventario/masiva"),
                         {{"message", "Transferencia registrada"}}, 201);
        // The expected bytes below follow this order of keys, so the body has to be written in the
        // order it was built, with detalles last.
        Json body = Json::parse(R"({"sucursal_origen_id":1,"sucursal_destino_id":2,"fecha":"2025-03-07","detalles":[]})");
        body["detalles"].push_back({{"tipo", "Producto"}, {"referencia_id", 15}, {"cantidad", 2.0}});
        const Json reply = wait(f.service->transferirMasivo(body));
        const RecordedRequest req = f.backend.lastRequest();
        QCOMPARE(req.method, QStringLiteral("POST"));
        QCOMPARE(req.path, QStringLiteral("/transferencias-inventario/masiva"));
        // Only the start is compared, which leaves room for a charset after the media type.
        QVERIFY(req.header("content-type").startsWith("application/json"));
        // A whole quantity still goes as a real number, never as text.
        QCOMPARE(req.body, QByteArray(R"({"sucursal_origen_id":1,"sucursal_destino_id":2,"fecha":"2025-03-07",)"
                                      R"("detalles":[{"tipo":"Producto","referencia_id":15,"cantidad":2.0}]})"));
        QCOMPARE(reply["message"], Json("Transferencia registrada"));
    }

    // A batch that is an object is returned, while the array sent for L-8 must raise
    // std::invalid_argument. This differs from the lookups, whose wrong shapes raise
    // JsonReadError.
    void oneBatchMustBeAnObject() {
        TrasladoFixture f;
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/transferencias-inventario/L-7"),
                         {{"lote_id", "L-7"}, {"detalles", Json::array()}});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/transferencias-inventario/L-8"), Json::array({1}));
        QCOMPARE(wait(f.service->obtenerTransferencia(QStringLiteral("L-7")))["lote_id"], Json("L-7"));
        const std::exception_ptr error = trasladoFailure(f.service->obtenerTransferencia(QStringLiteral("L-8")));
        QVERIFY(error);
        // Rethrowing is the way to learn the type held by an exception_ptr. The empty handler is
        // the passing case.
        try {
            std::rethrow_exception(error);
        } catch (const std::invalid_argument&) {
        } catch (...) {
            QFAIL("an array is a type error");
        }
    }

    // No call catches: every failure reaches the screen with its status and body.
    void failuresPropagate_data() {
        QTest::addColumn<int>("call");
        // The row numbers 0 to 5 are the cases of the switch in failuresPropagate, where 5 falls
        // to the default. A further method needs a higher bound here and a case of its own there,
        // or the default would run twice.
        for (int c = 0; c < 6; ++c) QTest::newRow(qPrintable(QString::number(c))) << c;
    }
    void failuresPropagate() {
        QFETCH(int, call);
        TrasladoFixture f;
        // The wildcards answer 403 to any verb and path, so one registration serves all six calls.
        f.backend.onJson(QStringLiteral("*"), QStringLiteral("/*"), {{"message", "Sin permiso"}}, 403);
        std::exception_ptr error;
        switch (call) {
        case 0: error = trasladoFailure(f.service->transferirMasivo(Json::object())); break;
        case 1: error = trasladoFailure(f.service->obtenerTransferencias(1, {})); break;
        case 2: error = trasladoFailure(f.service->obtenerTransferencia(QStringLiteral("1"))); break;
        case 3: error = trasladoFailure(f.service->obtenerSucursales()); break;
        case 4: error = trasladoFailure(f.service->buscarProductos(1, {})); break;
        default: error = trasladoFailure(f.service->buscarIngredientes(1, {})); break;
        }
        QVERIFY(error);
        // Only HttpError is accepted: a failure wrapped in another type would lose the status and
        // the server's message that are compared here.
        try {
            std::rethrow_exception(error);
        } catch (const HttpError& e) {
            QCOMPARE(e.status, 403);
            QCOMPARE(e.body["message"], Json("Sin permiso"));
        }
    }
};
VOK_TEST(TransferenciaServiceTest)

#include "transferencia_service_tests.moc"
