/*
 * Checks which query the supplier service sends for a list, which replies it accepts as one, and
 * how replies and HTTP errors reach the caller. Each test registers a reply on the fake backend,
 * runs the service's coroutine to its end, and then looks at the result, the exception or the last
 * request recorded. The reply must be in place before the call, since the wait sends the request
 * and returns only when it is finished.
 */
#include <QTest>

#include "core/http_client.h"
#include "models/json_readers.h"
#include "screens/proveedores/proveedor_form_screen.h"
#include "services/proveedores_service.h"
#include "support/backend/fake_backend.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::RecordedRequest;


namespace {
using ProveedoresServiceFixture = vok::test::ServiceFixture<ProveedoresService>;
}  // namespace

// Routes are written without the /api prefix that the screen tests use for the same list.
class ProveedoresServiceTest : public QObject {
    Q_OBJECT
private slots:
    void listQueryLeavesOutEmptySearchAndAll_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("query");
        QTest::newRow("nothing") << QString() << "all" << QString();
        // An empty category and "all" mean the same: no filter, and so no key in the query.
        QTest::newRow("empty category") << QString() << QString() << QString();
        QTest::newRow("category") << QString() << "Servicios" << "categoria=Servicios";
        // The accented letter is sent as its two UTF-8 bytes, percent-encoded: í becomes %C3%AD.
        QTest::newRow("both") << "acme" << "Logística" << "busqueda=acme&categoria=Log%C3%ADstica";
    }
    void listQueryLeavesOutEmptySearchAndAll() {
        QFETCH(QString, busqueda);
        QFETCH(QString, categoria);
        QFETCH(QString, query);
        ProveedoresServiceFixture f;
        f.backend.onJson("GET", "/proveedores", Json::array());
        vok::test::wait(f.service->leerProveedores(busqueda, categoria));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/proveedores"));
        // Compared in raw form, so the order of the keys and their encoding count as well as their
        // values.
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
    }

    // The records in name order, strays left out; a list of nothing but strays is a
    // failed read, never "Sin proveedores".
    void listIsSortedByNameAndHoldsOnlyRecords() {
        ProveedoresServiceFixture f;
        f.backend.onJson("GET", "/proveedores",
                         Json::array({{{"nombre", "zeta"}}, {{"nombre", "Ángel"}}, {{"nombre", " alfa"}},
                                      {{"nombre", "Beta"}}, 7}));
        const Json out = vok::test::wait(f.service->leerProveedores(QString(), "all"));
        // The order is that of the character codes, with no trimming and no folding of case or
        // accents: the space (0x20) comes before B (0x42), then z (0x7A), then Á (U+00C1). The
        // names are returned as they came, leading space included.
        QCOMPARE(out, Json::array({{{"nombre", " alfa"}}, {{"nombre", "Beta"}}, {{"nombre", "zeta"}},
                                   {{"nombre", "Ángel"}}}));
        // Nothing is left once the 7 and the "x" are dropped, and that must throw instead of
        // returning an empty list.
        f.backend.replaceJson("GET", "/proveedores", Json::array({7, "x"}));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, vok::test::wait(f.service->leerProveedores(QString(), "all")));
    }

    // Each row holds a good record in a reply that must still be refused: the first wraps the list
    // in a page object, the second sends a proper list with status 500.
    void aPageOrAFailureIsAFailedRead_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        QTest::newRow("paged") << 200 << Json({{"data", Json::array({{{"nombre", "a"}}})}, {"meta", Json::object()}});
        QTest::newRow("server error") << 500 << Json::array({{{"nombre", "a"}}});
    }
    void aPageOrAFailureIsAFailedRead() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        ProveedoresServiceFixture f;
        f.backend.onJson("GET", "/proveedores", reply, status);
        // Passed on, so the list can tell them from no suppliers.
        std::exception_ptr error;
        // Keeps whatever was thrown instead of naming a type, so one check serves both rows.
        QCoro::waitFor(vok::test::catching(f.service->leerProveedores(QString(), "all"), error));
        QVERIFY(error);
    }

    void readAndWritesPassTheirReplyAndFailures() {
        ProveedoresServiceFixture f;
        f.backend.onJson("GET", "/proveedores/4", {{"id", 4}});
        QCOMPARE(vok::test::wait(f.service->obtenerProveedor(4)), Json({{"id", 4}}));
        f.backend.onJson("POST", "/proveedores/store", {{"ok", 1}});
        f.backend.onJson("POST", "/proveedores/update/4", {{"ok", 2}});
        // Name and category are filled in and the other four fields are blank, which makes the two
        // forms below differ.
        const ProveedorFormScreen::Valores v{"Acme", "Productos", "", "", "", ""};
        QCOMPARE(vok::test::wait(f.service->agregarProveedor(ProveedorFormScreen::formulario(v, false))),
                 Json({{"ok", 1}}));
        // With false the blank fields are left out, so creating sends two parts.
        QCOMPARE(f.backend.lastRequest().partNames(), QStringList({"nombre", "categoria"}));
        QCOMPARE(vok::test::wait(f.service->editarProveedor(4, ProveedorFormScreen::formulario(v, true))),
                 Json({{"ok", 2}}));
        // With true all six parts are sent, blank ones included, so an edit can empty a field that
        // had a value.
        QCOMPARE(f.backend.lastRequest().partNames(),
                 QStringList({"nombre", "categoria", "rtn", "telefono", "email", "direccion"}));
        f.backend.setStatus("POST", "/proveedores/update/4", 422, {{"message", "RTN inválido"}});
        f.backend.setStatus("GET", "/proveedores/4", 404);
        int raised = 0;
        try {
            vok::test::wait(f.service->editarProveedor(4, ProveedorFormScreen::formulario(v, true)));
        } catch (const HttpError& e) {
            // Adds 1 only when the status matches. A call that does not throw, or throws with
            // another status, leaves the total below 2 and fails the final check.
            raised += e.status == 422;
        }
        try {
            vok::test::wait(f.service->obtenerProveedor(4));
        } catch (const HttpError& e) {
            raised += e.status == 404;
        }
        QCOMPARE(raised, 2);
    }
};
VOK_TEST(ProveedoresServiceTest)

#include "proveedores_service_tests.moc"
