/*
 * Runs the supplies service against a fake HTTP backend and checks both directions of the traffic:
 * the method, path, query and body bytes it sends, and how it hands back or raises the answer.
 * Reads give the decoded body and raise HttpError on a 404, while writes give a Reply with status
 * and data. The write tests are data-driven over one enum, which a single helper turns into a
 * service call, so the request table and the status table use the same arguments. Each test
 * function builds its own fixture, so routes and recorded requests do not carry over between rows.
 */
#include <QTest>

#include "core/http_client.h"
#include "services/insumos_service.h"
#include "support/backend/fake_backend.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {
using InsumosFixture = vok::test::ServiceFixture<InsumosService>;

// Lets a data row pick a write call, since a QTest column holds a value and not a call with its
// arguments.
enum class Escritura { Crear, Actualizar, Eliminar, RegistrarUso, EliminarUso };

// Hands back the service's own task without awaiting it; the tests pass it to wait(). The ids used
// here (9, 57 and 12) must agree with the paths and bodies in writesSendTheirRequest_data.
QCoro::Task<InsumosService::Reply> escribir(InsumosService& s, Escritura op) {
    // The key order matters: the expected body is compared byte by byte and spells the keys in
    // this order.
    const Json cuerpo = {{"sucursal_id", 1}, {"nombre", "Bolsa"}, {"categoria_id", 2}, {"unidad_id", 3},
                         {"stock_actual", 4.5}};
    switch (op) {
    case Escritura::Crear: return s.crearInsumo(cuerpo);
    case Escritura::Actualizar: return s.actualizarInsumo(9, cuerpo);
    case Escritura::Eliminar: return s.eliminarInsumo(9);
    case Escritura::RegistrarUso:
        // The second line has a null name and unit, to show that nulls are sent as null and the
        // keys are not dropped.
        return s.registrarUsoInsumos(57, Json::array({{{"id_insumo", 7}, {"cantidad", 1.5}, {"nombre", "Bolsa"},
                                                       {"unidad_medida", "unidad"}},
                                                      {{"id_insumo", 2}, {"cantidad", 3.0}, {"nombre", nullptr},
                                                       {"unidad_medida", nullptr}}}));
    case Escritura::EliminarUso: return s.eliminarUsoVenta(12);
    }
    // Reached only by a value outside the enum; it gives the function a return on that path too.
    return s.eliminarUsoVenta(0);
}
}  // namespace

// QTest stores column values through QMetaType, so the enum has to be declared to it before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Escritura)

class InsumosServiceTest : public QObject {
    Q_OBJECT
private slots:
    void listSendsPagingAndUntrimmedSearch_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("query");
        // A null search leaves the busqueda parameter out altogether; it is not sent empty.
        QTest::newRow("empty search sends none") << QString() << 3 << 20 << "page=3&per_page=20";
        // Two blanks count as a search and go out untrimmed, each as %20.
        QTest::newRow("blanks are sent") << "  " << 1 << 100 << "page=1&per_page=100&busqueda=%20%20";
        QTest::newRow("text") << "bolsa" << 1 << 100 << "page=1&per_page=100&busqueda=bolsa";
    }
    void listSendsPagingAndUntrimmedSearch() {
        QFETCH(QString, busqueda);
        QFETCH(int, page);
        QFETCH(int, perPage);
        QFETCH(QString, query);
        InsumosFixture f;
        const Json pagina = {{"data", Json::array({{{"id_insumo", 1}}})},
                             {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 1}}}};
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/insumos"), pagina);
        // The reply comes back whole, with "meta" beside "data".
        QCOMPARE(vok::test::wait(f.service->obtenerInsumos(busqueda, page, perPage)), pagina);
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/insumos"));
        // Comparing the raw query makes the parameter order and the percent-encoding count as
        // well.
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
    }

    void readsGiveTheBodyAndRaiseOutside2xx() {
        InsumosFixture f;
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/insumos/5"), {{"insumo", {{"id_insumo", 5}}}});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/insumos/historial/57"),
                         {{"insumos_entregados", Json::array()}});
        QCOMPARE(vok::test::wait(f.service->obtenerInsumo(5)), Json({{"insumo", {{"id_insumo", 5}}}}));
        QCOMPARE(vok::test::wait(f.service->historialVenta(57)), Json({{"insumos_entregados", Json::array()}}));

        f.backend.setStatus(QStringLiteral("GET"), QStringLiteral("/insumos/historial/58"), 404,
                            {{"message", "No existe"}});
        // Checked after the try block, so a read that returns normally fails the test, as does one
        // that raises another status.
        bool raised = false;
        try {
            vok::test::wait(f.service->historialVenta(58));
        } catch (const HttpError& e) {
            raised = e.status == 404;
        }
        QVERIFY(raised);
    }

    void writesSendTheirRequest_data() {
        QTest::addColumn<Escritura>("op");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        const QByteArray insumo = R"({"sucursal_id":1,"nombre":"Bolsa","categoria_id":2,"unidad_id":3,"stock_actual":4.5})";
        QTest::newRow("create") << Escritura::Crear << "POST" << "/insumos/store" << insumo;
        // An update is a POST to its own path, with the same body as a create.
        QTest::newRow("update") << Escritura::Actualizar << "POST" << "/insumos/update/9" << insumo;
        QTest::newRow("delete") << Escritura::Eliminar << "DELETE" << "/insumos/9" << QByteArray();
        QTest::newRow("record use") << Escritura::RegistrarUso << "POST" << "/insumos/registrar-uso"
                                    << QByteArray(R"({"id_venta":57,"insumos":[{"id_insumo":7,"cantidad":1.5,)"
                                                  R"("nombre":"Bolsa","unidad_medida":"unidad"},{"id_insumo":2,)"
                                                  R"("cantidad":3.0,"nombre":null,"unidad_medida":null}]})");
        QTest::newRow("remove use") << Escritura::EliminarUso << "DELETE" << "/insumos/uso/12" << QByteArray();
    }
    void writesSendTheirRequest() {
        QFETCH(Escritura, op);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        InsumosFixture f;
        // Answering 201 and not 200 shows that the reply carries the backend's own status.
        f.backend.onJson(method, path, {{"ok", true}}, 201);
        const InsumosService::Reply r = vok::test::wait(escribir(*f.service, op));
        QCOMPARE(r.status, 201);
        QVERIFY(r.accepted());
        QCOMPARE(r.data, Json({{"ok", true}}));
        const RecordedRequest req = f.backend.lastRequest();
        QCOMPARE(req.method, method);
        QCOMPARE(req.path, path);
        // A byte comparison, so 3.0 must keep its decimal and the keys their order; for the two
        // deletes the body must be empty.
        QCOMPARE(req.body, body);
        if (!body.isEmpty()) QCOMPARE(req.header("Accept"), QByteArray("application/json"));
    }

    // Every write hands back any reply below 500, a redirect unfollowed; 500 and up raise.
    void writesTakeStatusesBelow500AsReplies_data() {
        QTest::addColumn<Escritura>("op");
        QTest::addColumn<int>("status");
        QTest::newRow("create 422") << Escritura::Crear << 422;
        QTest::newRow("delete 404") << Escritura::Eliminar << 404;
        QTest::newRow("record use 422") << Escritura::RegistrarUso << 422;
        QTest::newRow("remove use 302") << Escritura::EliminarUso << 302;
        QTest::newRow("create 500") << Escritura::Crear << 500;
        QTest::newRow("record use 503") << Escritura::RegistrarUso << 503;
    }
    void writesTakeStatusesBelow500AsReplies() {
        QFETCH(Escritura, op);
        QFETCH(int, status);
        InsumosFixture f;
        const Json refusal = {{"message", "El nombre es obligatorio"}};
        // One wildcard route answers whichever write the row picks, with the same refusal body and
        // the row's status.
        f.backend.on(QStringLiteral("*"), QStringLiteral("/insumos/*"), [&](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(refusal, status);
            // The target is on the fake backend itself, so a redirect that was followed would be
            // recorded there as a GET of /elsewhere.
            if (status == 302) r.headers.append({"Location", f.backend.baseUrl().toUtf8() + "/elsewhere"});
            return r;
        });
        // Stays empty when the call raises, which tells an exception from a reply in the checks
        // below.
        std::optional<InsumosService::Reply> reply;
        int raisedStatus = 0;
        try {
            reply = vok::test::wait(escribir(*f.service, op));
        } catch (const HttpError& e) {
            raisedStatus = e.status;
        }
        if (status >= 500) {
            QCOMPARE(raisedStatus, status);
        } else {
            // QVERIFY leaves the test on failure, so the empty optional is not read in the lines
            // after it.
            QVERIFY(reply);
            QCOMPARE(reply->status, status);
            QVERIFY(!reply->accepted());
            QCOMPARE(reply->data, refusal);
        }
        QVERIFY(f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/elsewhere")).isEmpty());
    }
};

VOK_TEST(InsumosServiceTest)
#include "insumos_service_tests.moc"
