/*
 * Checks the HTTP contract of the subscriptions service without any interface: which path, query
 * and body each call sends, and what the caller gets back. Each test builds a fixture with a fake
 * backend, sets a reply, blocks on the returned task with wait and then inspects the last recorded
 * request. Waiting comes first because the request and its outcome are complete only then. The
 * data-driven tests keep the exact expected text in their rows, so changing a field or its
 * position means updating them.
 */
#include <QTest>

#include "services/suscripciones_clientes_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::wait;

// Qt Test needs this declaration before a FakeResponse can be a data column and be read with
// QFETCH.
Q_DECLARE_METATYPE(vok::test::FakeResponse)

namespace {

using SuscripcionesServiceFixture = vok::test::ServiceFixture<SuscripcionesClientesService>;

// Joins the query items in the order they were sent, so the comparisons also fix the order of the
// parameters. Values are fully decoded, which lets the expected text contain "Ana Pérez" with its
// space and accent as written.
QString queryOf(const RecordedRequest& r) {
    QStringList parts;
    for (const auto& [k, v] : r.query.queryItems(QUrl::FullyDecoded)) parts << k + QLatin1Char('=') + v;
    return parts.join(QLatin1Char('&'));
}

// Sets the four basic values and leaves the rest untouched, so the expected bodies also show the
// defaults, such as aplicar_mora being true.
SuscripcionDatos datosBase() {
    SuscripcionDatos d;
    d.clienteId = 3;
    d.planId = 2;
    d.fechaInicio = QStringLiteral("2025-01-31");
    d.estado = QStringLiteral("Activo");
    return d;
}

}  // namespace

class SuscripcionesServiceTest : public QObject {
    Q_OBJECT
private slots:
    void listQueries_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("planId");
        QTest::addColumn<QString>("query");
        // A search of blanks and the value "all" both mean no filter and are left out of the
        // query, which then holds only the page and its size.
        QTest::newRow("all filters left out") << "   " << "all" << 1 << "all" << "page=1&per_page=20";
        QTest::newRow("trimmed search and filters") << "  Ana Pérez " << "Activo" << 3 << "12"
                                                    << "page=3&per_page=20&busqueda=Ana Pérez&estado=Activo&plan_id=12";
        QTest::newRow("empty search") << "" << "Cancelado" << 2 << "all" << "page=2&per_page=20&estado=Cancelado";
    }
    void listQueries() {
        QFETCH(QString, busqueda);
        QFETCH(QString, estado);
        QFETCH(int, page);
        QFETCH(QString, planId);
        QFETCH(QString, query);
        SuscripcionesServiceFixture f;
        f.backend.onJson("GET", "/suscripciones-clientes", {{"data", Json::array()}});
        wait(f.service->obtenerSuscripciones(busqueda, estado, page, planId));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/suscripciones-clientes"));
        QCOMPARE(queryOf(f.backend.lastRequest()), query);
    }

    void planQueries_data() {
        QTest::addColumn<QString>("activo");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("query");
        QTest::newRow("all") << "all" << " " << "page=2&per_page=20";
        // The search is trimmed and comes before activo in the query, although the method takes
        // activo first.
        QTest::newRow("active and search") << "true" << " oro " << "page=2&per_page=20&busqueda=oro&activo=true";
        QTest::newRow("inactive") << "false" << "" << "page=2&per_page=20&activo=false";
    }
    void planQueries() {
        QFETCH(QString, activo);
        QFETCH(QString, busqueda);
        QFETCH(QString, query);
        SuscripcionesServiceFixture f;
        f.backend.onJson("GET", "/suscripciones-clientes/planes", {{"data", Json::array()}});
        wait(f.service->obtenerPlanes(activo, busqueda, 2));
        QCOMPARE(queryOf(f.backend.lastRequest()), query);
    }

    // The call takes only the subscription's id; the page and its size are fixed, so it returns at
    // most the first 20 renewals if the server honours them.
    void renewalsAlwaysAskTheFirstPage() {
        SuscripcionesServiceFixture f;
        f.backend.onJson("GET", "/suscripciones-clientes/9/renovaciones", {{"data", Json::array()}});
        wait(f.service->obtenerRenovaciones(9));
        QCOMPARE(queryOf(f.backend.lastRequest()), QStringLiteral("page=1&per_page=20"));
    }

    void repliesBecomeMaps_data() {
        QTest::addColumn<FakeResponse>("reply");
        QTest::addColumn<Json>("expected");
        // The test reads this row's name back to decide whether the reads should succeed or throw.
        // Renaming the row would change what is expected of it.
        QTest::newRow("object") << FakeResponse::json({{"data", Json::array({1})}}) << Json{{"data", Json::array({1})}};
        // From here on the replies are not objects: a deletion turns each of them into an empty
        // object, while a read must throw.
        QTest::newRow("list") << FakeResponse::json(Json::array({{{"id", 1}}})) << Json::object();
        QTest::newRow("text") << FakeResponse::text("ok") << Json::object();
        QTest::newRow("no body") << FakeResponse::empty(204) << Json::object();
        QTest::newRow("number") << FakeResponse::json(Json(4)) << Json::object();
    }
    void repliesBecomeMaps() {
        QFETCH(FakeResponse, reply);
        QFETCH(Json, expected);
        SuscripcionesServiceFixture f;
        // Any method is matched, so the same reply serves the reads and the deletions that follow.
        f.backend.on("*", "/suscripciones-clientes/*", [reply](const RecordedRequest&) { return reply; });
        f.backend.on("*", "/suscripciones-clientes", [reply](const RecordedRequest&) { return reply; });
        // A write's 2xx is success whatever its body; a read's reply that is no object
        // failed (an empty map would show as "no records").
        const bool anObject = QByteArray(QTest::currentDataTag()) == "object";
        if (anObject) QCOMPARE(wait(f.service->obtenerSuscripciones({}, "all", 1, "all")), expected);
        else QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->obtenerSuscripciones({}, "all", 1, "all")));
        QCOMPARE(wait(f.service->eliminarSuscripcion(4)), expected);
        QCOMPARE(f.backend.lastRequest().method, QStringLiteral("DELETE"));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/suscripciones-clientes/4"));
        QCOMPARE(wait(f.service->eliminarPlan(5)), expected);
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/suscripciones-clientes/planes/5"));
        if (anObject) QCOMPARE(wait(f.service->obtenerForaneas()), expected);
        else QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->obtenerForaneas()));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/suscripciones-clientes/foraneas"));
    }

    void httpErrorsReachTheCaller() {
        SuscripcionesServiceFixture f;
        f.backend.setStatus("POST", "/suscripciones-clientes/3/renovar", 422, {{"message", "Vencida"}});
        bool threw = false;
        try {
            wait(f.service->renovarSuscripcion(3, RenovacionDatos{}));
        } catch (const HttpError& e) {
            // True only if both the status and the server's message survive the trip. Another
            // exception type would not be caught here and would fail the test.
            threw = e.status == 422 && e.body.value("message", std::string()) == "Vencida";
        }
        QVERIFY(threw);
    }

    // Variant 0 is the base record, 1 fills in every value and 2 sets only the clearing flags.
    // Each is sent as a creation or an update, since the two treat missing values differently.
    void subscriptionBodies_data() {
        QTest::addColumn<bool>("actualizar");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("create, blank next payment left out")
            << false << 0
            << QByteArray(R"({"cliente_id":3,"plan_id":2,"fecha_inicio":"2025-01-31","aplicar_mora":true,"estado":"Activo"})");
        // The same record as in the row before, but an update sends the blank next payment as ""
        // where a creation leaves the key out.
        QTest::newRow("update, empty next payment sent")
            << true << 0
            << QByteArray(R"({"cliente_id":3,"plan_id":2,"fecha_inicio":"2025-01-31","proximo_pago":"","aplicar_mora":true,"estado":"Activo"})");
        QTest::newRow("create with every value")
            << false << 1
            << QByteArray(R"({"cliente_id":3,"plan_id":2,"fecha_inicio":"2025-01-31","proximo_pago":"2025-03-02","dia_cobro":45,"monto_personalizado":1.5,"aplicar_mora":false,"estado":"Suspendido","notas":"Pago en efectivo"})");
        // The clearing flags send null for the two numbers and "" for the notes. Without a flag an
        // unset value is left out, as the other update row shows.
        QTest::newRow("update clearing what the record had")
            << true << 2
            << QByteArray(R"({"cliente_id":3,"plan_id":2,"fecha_inicio":"2025-01-31","proximo_pago":"","dia_cobro":null,"monto_personalizado":null,"aplicar_mora":true,"estado":"Activo","notas":""})");
        // The expected body equals that of the first row: a creation leaves these values out even
        // when the flags are set.
        QTest::newRow("create ignores the clearing flags")
            << false << 2
            << QByteArray(R"({"cliente_id":3,"plan_id":2,"fecha_inicio":"2025-01-31","aplicar_mora":true,"estado":"Activo"})");
    }
    void subscriptionBodies() {
        QFETCH(bool, actualizar);
        QFETCH(int, variant);
        QFETCH(QByteArray, body);
        SuscripcionDatos d = datosBase();
        if (variant == 1) {
            d.proximoPago = QStringLiteral("2025-03-02");
            d.diaCobro = 45;
            d.montoPersonalizado = 1.5;
            d.aplicarMora = false;
            d.estado = QStringLiteral("Suspendido");
            d.notas = QStringLiteral("Pago en efectivo");
        } else if (variant == 2) {
            // The values themselves stay unset, so whatever appears in the body for them comes
            // from the flags alone.
            d.limpiarDiaCobro = d.limpiarMonto = d.limpiarNotas = true;
        }
        SuscripcionesServiceFixture f;
        f.backend.onJson("POST", "/suscripciones-clientes/*", Json::object());
        if (actualizar) wait(f.service->actualizarSuscripcion(8, d));
        else wait(f.service->crearSuscripcion(d));
        QCOMPARE(f.backend.lastRequest().path, actualizar ? QStringLiteral("/suscripciones-clientes/update/8")
                                                          : QStringLiteral("/suscripciones-clientes/store"));
        // The bodies are compared byte for byte, so the order of the keys and the way numbers are
        // written count as well.
        QCOMPARE(f.backend.lastRequest().body, body);
    }

    void renewalBodies() {
        SuscripcionesServiceFixture f;
        f.backend.onJson("POST", "/suscripciones-clientes/*", Json::object());
        RenovacionDatos d;
        d.fechaPago = QStringLiteral("2025-02-01");
        d.registrarMora = false;
        // An observation of blanks counts as none and its key is missing from the body expected
        // below.
        d.observacion = QStringLiteral("  ");
        wait(f.service->renovarSuscripcion(6, d));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/suscripciones-clientes/6/renovar"));
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"fecha_pago":"2025-02-01","registrar_mora":false})"));

        // The same record is used again, so the date and the false registrar_mora set above appear
        // in the second body too.
        d.observacion = QStringLiteral("Pago puntual");
        d.tipoDocumento = QStringLiteral("Recibo");
        d.metodoPago = QStringLiteral("Efectivo");
        d.montoEntregado = 1.5;
        d.referencia = QStringLiteral("REF-1");
        wait(f.service->renovarFacturarSuscripcion(6, d));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/suscripciones-clientes/6/renovar-facturar"));
        QCOMPARE(f.backend.lastRequest().body,
                 QByteArray(R"({"fecha_pago":"2025-02-01","registrar_mora":false,"observacion":"Pago puntual","tipo_documento":"Recibo","metodo_pago":"Efectivo","monto_entregado":1.5,"referencia":"REF-1"})"));

        // With only document and payment method set, date, observation, amount and reference are
        // left out, while registrar_mora is sent with its default, true. The body is built by a
        // static function, so no request is involved.
        RenovacionDatos bare;
        bare.tipoDocumento = QStringLiteral("Factura");
        bare.metodoPago = QStringLiteral("Tarjeta");
        QCOMPARE(QByteArray::fromStdString(SuscripcionesClientesService::renovarFacturarBody(bare).dump()),
                 QByteArray(R"({"registrar_mora":true,"tipo_documento":"Factura","metodo_pago":"Tarjeta"})"));
    }

    void planBody() {
        SuscripcionesServiceFixture f;
        f.backend.onJson("POST", "/suscripciones-clientes/planes/*", Json::object());
        PlanDatos d;
        d.nombre = QStringLiteral("Oro");
        // A price of zero is a real value and is sent as 0.0 instead of being left out. The
        // description that was never set is likewise sent, as "".
        d.precioMensual = 0;
        d.intervaloMeses = 12;
        d.tasaMora = 25.5;
        d.impuestoId = 1;
        d.activo = false;
        wait(f.service->crearPlan(d));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/suscripciones-clientes/planes/store"));
        QCOMPARE(f.backend.lastRequest().body,
                 QByteArray(R"({"nombre":"Oro","descripcion":"","precio_mensual":0.0,"intervalo_meses":12,"tasa_mora":25.5,"impuesto_id":1,"activo":false})"));
        // Only the path is checked for the update, which carries the plan's id at its end.
        wait(f.service->actualizarPlan(4, d));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/suscripciones-clientes/planes/update/4"));
    }
};

VOK_TEST(SuscripcionesServiceTest)
#include "suscripciones_service_tests.moc"
