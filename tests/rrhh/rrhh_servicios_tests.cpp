/*
 * Checks the requests that the department, position, contract and commission services send, and
 * how they read the replies. Each test makes its own fixture, registers a reply by method and
 * path, waits for the service's task and then looks at what the backend recorded. The reply has to
 * be registered before the call that needs it. Bodies are compared as whole byte arrays, so the
 * order of the keys and the form of the numbers count as much as the values.
 */
#include <QTest>

#include "models/json_readers.h"

#include "core/http_client.h"
#include "services/comisiones_service.h"
#include "services/contratos_service.h"
#include "services/departamentos_service.h"
#include "services/puestos_service.h"
#include "support/json_metatype.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ServiceFixture;
using vok::test::wait;

class RrhhServiciosTest : public QObject {
    Q_OBJECT
private slots:
    // A blank description is left out of a create and sent as null on an update, so that
    // one emptied on the form is cleared.
    void departamentoBodies() {
        ServiceFixture<DepartamentosService> f;
        f.backend.onJson("POST", "/departamentos/store", {{"id", 1}});
        f.backend.onJson("POST", "/departamentos/update/4", {{"id", 4}});
        wait(f.service->crearDepartamento("Ventas", std::nullopt, true));
        wait(f.service->crearDepartamento("Ventas", QStringLiteral("Sala"), false));
        wait(f.service->actualizarDepartamento(4, "Ventas", std::nullopt, true));
        // Recorded requests come back in the order they were sent, so index 0 is the create
        // without a description and index 1 the one with "Sala".
        const auto stores = f.backend.requestsTo("POST", "/departamentos/store");
        QCOMPARE(stores[0].body, QByteArray(R"({"nombre":"Ventas","activo":true})"));
        QCOMPARE(stores[1].body, QByteArray(R"({"nombre":"Ventas","descripcion":"Sala","activo":false})"));
        QCOMPARE(f.backend.requestsTo("POST", "/departamentos/update/4")[0].body,
                 QByteArray(R"({"nombre":"Ventas","descripcion":null,"activo":true})"));
    }
    // A missing department is treated differently from a missing description: `descripcion`
    // becomes null on an update, while `departamento_id` is left out of the body. An update
    // without a department therefore says nothing about it.
    void puestoBodies() {
        ServiceFixture<PuestosService> f;
        f.backend.onJson("POST", "/puestos/store", {{"id", 1}});
        f.backend.onJson("POST", "/puestos/update/2", {{"id", 2}});
        wait(f.service->crearPuesto("Cajero", std::nullopt, 3));
        wait(f.service->actualizarPuesto(2, "Cajero", std::nullopt, std::nullopt));
        wait(f.service->actualizarPuesto(2, "Cajero", QStringLiteral("Caja"), 1));
        QCOMPARE(f.backend.requestsTo("POST", "/puestos/store")[0].body,
                 QByteArray(R"({"nombre":"Cajero","departamento_id":3})"));
        const auto updates = f.backend.requestsTo("POST", "/puestos/update/2");
        QCOMPARE(updates[0].body, QByteArray(R"({"nombre":"Cajero","descripcion":null})"));
        QCOMPARE(updates[1].body, QByteArray(R"({"nombre":"Cajero","descripcion":"Caja","departamento_id":1})"));
    }
    // Lists: a list, a `data` list, else none; non-objects dropped.
    void listShapes_data() {
        QTest::addColumn<Json>("reply");
        // The number of rows expected, or -1 when the read must throw.
        QTest::addColumn<int>("rows");
        // Three elements, of which "x" is not an object, so two rows remain.
        QTest::newRow("list") << Json::parse(R"([{"id":1},"x",{"id":2}])") << 2;
        QTest::newRow("data") << Json::parse(R"({"data":[{"id":1}]})") << 1;
        // -1: a reply that holds no list is a failed read, never "no contracts".
        QTest::newRow("data not a list") << Json::parse(R"({"data":{"id":1}})") << -1;
        QTest::newRow("text") << Json("nada") << -1;
    }
    void listShapes() {
        QFETCH(Json, reply);
        QFETCH(int, rows);
        // The same reply goes to two services, each with its own backend, so contracts and
        // positions are held to one rule for list shapes.
        ServiceFixture<ContratosService> f;
        f.backend.onJson("GET", "/contratos", reply);
        ServiceFixture<PuestosService> p;
        p.backend.onJson("GET", "/puestos", reply);
        // The early return keeps the failing replies away from the size checks below, where the
        // same calls would throw outside an expected-exception macro.
        if (rows < 0) {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->listarContratos()));
            QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(p.service->listarPuestos()));
            return;
        }
        QCOMPARE(static_cast<int>(wait(f.service->listarContratos()).size()), rows);
        QCOMPARE(static_cast<int>(wait(p.service->listarPuestos()).size()), rows);
        // Positions are asked for with no query string at all, unlike commissions, whose key is
        // sent even without a value.
        QVERIFY(p.backend.lastRequest().rawQuery.isEmpty());
    }
    void contratoUnwrapped() {
        ServiceFixture<ContratosService> f;
        // Two wrappers are peeled off here, `data` and then `contrato`. The salary stays the text
        // "10", as reading does not convert it to a number.
        f.backend.onJson("GET", "/contratos/3", {{"data", {{"contrato", {{"id", 3}, {"salario", "10"}}}}}});
        QCOMPARE(wait(f.service->obtenerContrato(3)), Json({{"id", 3}, {"salario", "10"}}));
        f.backend.onJson("GET", "/contratos/4", Json::array({{{"id", 1}}, {{"id", 2}}}));
        // The exception macro checks only the type, so the message is caught and compared by hand.
        // QFAIL is reached only if the list was accepted.
        try {
            wait(f.service->obtenerContrato(4));
            QFAIL("a list of two was taken as a contract");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Respuesta no es un objeto JSON"));
        }
    }
    void contratoBodies() {
        ServiceFixture<ContratosService> f;
        f.backend.onJson("POST", "/contratos/store", {{"id", 9}});
        f.backend.onJson("POST", "/contratos/update/9", {{"id", 9}});
        // `fechaFin` is not set yet, which lets the first create and the first update show what
        // each does with a contract that has no end.
        ContratoDatos d;
        d.empleadoId = 5;
        d.puestoId = 2;
        d.monedaId = 1;
        d.fechaInicio = "2025-01-15";
        // Given as a whole number but written as 1500.0 in the bodies, so a change to the type of
        // this field would show up in the comparisons.
        d.salario = 1500;
        d.tipoContrato = "Indefinido";
        d.jornada = "Completa";
        wait(f.service->crearContrato(d));
        QCOMPARE(f.backend.requestsTo("POST", "/contratos/store")[0].body,
                 QByteArray(R"({"empleado_id":5,"puesto_id":2,"fecha_inicio":"2025-01-15","salario":1500.0,)"
                            R"("tipo_contrato":"Indefinido","jornada":"Completa","moneda_id":1})"));
        // The update leaves out `empleado_id` although the data still holds 5, and sends the
        // missing end as null where the create dropped the key.
        wait(f.service->actualizarContrato(9, d));
        d.fechaFin = QStringLiteral("2025-12-31");
        // An empty currency drops its key even on an update; it does not become null as the end
        // date does.
        d.monedaId.reset();
        wait(f.service->actualizarContrato(9, d));
        const auto updates = f.backend.requestsTo("POST", "/contratos/update/9");
        QCOMPARE(updates[0].body, QByteArray(R"({"puesto_id":2,"fecha_inicio":"2025-01-15","fecha_fin":null,"salario":1500.0,)"
                                             R"("tipo_contrato":"Indefinido","jornada":"Completa","moneda_id":1})"));
        QCOMPARE(updates[1].body, QByteArray(R"({"puesto_id":2,"fecha_inicio":"2025-01-15","fecha_fin":"2025-12-31",)"
                                             R"("salario":1500.0,"tipo_contrato":"Indefinido","jornada":"Completa"})"));
    }
    // The key is always there: bare without an employee.
    void comisionesQuery() {
        ServiceFixture<ComisionesService> f;
        // One row inside `data`, so the size of 1 below also shows that the wrapper is removed.
        f.backend.onJson("GET", "/movimientos-comisiones", {{"data", Json::array({{{"id", 1}}})}});
        QCOMPARE(wait(f.service->listarComisiones()).size(), size_t(1));
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("empleado_id"));
        wait(f.service->listarComisiones(7));
        QCOMPARE(f.backend.lastRequest().rawQuery, QStringLiteral("empleado_id=7"));
    }
    // A 500 must come out of the awaited task as an HttpError, not as an empty list of
    // departments. Only the type is checked here, not the message.
    void failuresReachTheCaller() {
        ServiceFixture<DepartamentosService> f;
        f.backend.setStatus("GET", "/departamentos", 500, {{"message", "Caído"}});
        QVERIFY_THROWS_EXCEPTION(HttpError, wait(f.service->listarDepartamentos()));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc file is included at the end, once the
// class is known.
VOK_TEST(RrhhServiciosTest)

#include "rrhh_servicios_tests.moc"
