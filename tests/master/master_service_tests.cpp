/*
 * Runs MasterTenantsService against a fake backend and checks both ends of a call: the query
 * string or JSON body that went out, and the Json or HttpError that came back. Each test builds
 * its own fixture, so canned replies and recorded requests do not carry over. A reply has to be
 * registered before the call that needs it, and lastRequest() has to be read before the next call
 * takes its place.
 */
#include <QTest>

#include "services/master_tenants_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ServiceFixture;

class MasterTenantsServiceTest : public QObject {
    Q_OBJECT
private slots:
    // The list's query: page 1, the size, then the filters only when given and not empty.
    void tenantListQuery_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("query");
        QTest::newRow("no filter") << QString() << QString() << "page=1&per_page=100";
        // A null QString becomes nullopt in the test, while "" is passed on as a set optional.
        // This row therefore shows that the service itself drops an empty filter.
        QTest::newRow("empty filters") << "" << "" << "page=1&per_page=100";
        // The query is compared still encoded, so "la ceiba" has to travel as la%20ceiba, with
        // estado ahead of busqueda.
        QTest::newRow("both") << "Suspendido" << "la ceiba" << "page=1&per_page=100&estado=Suspendido&busqueda=la%20ceiba";
    }
    void tenantListQuery() {
        QFETCH(QString, estado);
        QFETCH(QString, busqueda);
        QFETCH(QString, query);
        ServiceFixture<MasterTenantsService> f;
        f.backend.onJson("GET", "/master/tenants", Json::array({{{"id", 1}}}));
        const Json reply = vok::test::wait(f.service->obtenerTenants(
            100, estado.isNull() ? std::nullopt : std::optional<QString>(estado),
            busqueda.isNull() ? std::nullopt : std::optional<QString>(busqueda)));
        QCOMPARE(f.backend.lastRequest().rawQuery, query);
        // A reply that is no object comes back under `data`.
        QCOMPARE(reply, (Json{{"data", Json::array({{{"id", 1}}})}}));
    }

    void writesSendTheirBodies() {
        ServiceFixture<MasterTenantsService> f;
        f.backend.onJson("POST", "/master/tenants/7/estado", {{"message", "ok"}});
        f.backend.onJson("POST", "/master/tenants/store", {{"output", "Listo"}});
        f.backend.onJson("POST", "/master/notifications/ntfy/send", "enviado");
        vok::test::wait(f.service->actualizarEstadoTenant(QStringLiteral("Inactivo"), 7));
        QCOMPARE(f.backend.lastRequest().body, QByteArray("{\"estado\":\"Inactivo\"}"));
        vok::test::wait(f.service->crearTenant(QStringLiteral("acme"), QStringLiteral(" a@b.hn "), QStringLiteral("Acme"),
                                               QStringLiteral("  ")));
        QCOMPARE(f.backend.lastRequest().body, QByteArray("{\"name\":\"Acme\",\"domain\":\"acme\",\"email\":\"a@b.hn\"}"));
        vok::test::wait(f.service->crearTenant(QStringLiteral("acme"), std::nullopt, QStringLiteral("Acme"),
                                               QStringLiteral("+50499998888")));
        QCOMPARE(f.backend.lastRequest().body, QByteArray("{\"name\":\"Acme\",\"domain\":\"acme\",\"phone\":\"+50499998888\"}"));
        const Json sent = vok::test::wait(f.service->enviarNotificacionNtfyATenantAdmin({{"tenant_id", 2}, {"message", "x"}}));
        QCOMPARE(f.backend.lastRequest().body, QByteArray("{\"tenant_id\":2,\"message\":\"x\"}"));
        QCOMPARE(sent, (Json{{"data", "enviado"}}));
    }

    void failuresReachTheCaller() {
        ServiceFixture<MasterTenantsService> f;
        f.backend.onJson("GET", "/master/notifications/ntfy/config", {{"message", "Solo super tenant"}}, 403);
        // A call that returns normally skips the catch block, so the flag is what makes a missing
        // exception fail the test.
        bool threw = false;
        try {
            vok::test::wait(f.service->obtenerConfiguracionNtfyMaster());
        } catch (const HttpError& e) {
            threw = e.status == 403;
        }
        QVERIFY(threw);
    }
};

VOK_TEST(MasterTenantsServiceTest)
#include "master_service_tests.moc"
