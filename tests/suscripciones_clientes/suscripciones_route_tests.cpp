/*
 * Signs a user in with a chosen set of permission keys, opens a path through the router and checks
 * which tab comes up and which lists were requested on the way. The fake backend answers the
 * lookup and both lists with empty data, and its request log is counted once the lookup has
 * finished. A separate test checks that the payments path does not lead to this screen.
 */
#include <QTabWidget>
#include <QTest>

#include "screens/suscripciones_clientes/planes_tab.h"
#include "screens/suscripciones_clientes/suscripciones_clientes_screen.h"
#include "screens/suscripciones_clientes/suscripciones_tab.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"

class SuscripcionesRouteTest : public QObject {
    Q_OBJECT
private slots:
    void routesOpenTheirTab_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("readsSubscriptions");
        QTest::addColumn<bool>("readsPlans");
        // Tab 1 opens with this key alone, yet neither list may be requested: being let in by the
        // route and reading data are separate permissions.
        QTest::newRow("renewal key only") << "/suscripciones-clientes" << QStringList{"suscripciones_clientes.renovar"}
                                          << 1 << false << false;
        QTest::newRow("viewer") << "/suscripciones-clientes" << QStringList{"suscripciones_clientes.ver"} << 1 << true
                                << true;
        QTest::newRow("plans creator") << "/suscripciones-clientes/planes"
                                       << QStringList{"suscripciones_clientes.planes.crear"} << 0 << false << false;
        QTest::newRow("plans viewer") << "/suscripciones-clientes/planes"
                                      << QStringList{"suscripciones_clientes.planes.ver"} << 0 << false << true;
    }
    void routesOpenTheirTab() {
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        QFETCH(int, tab);
        QFETCH(bool, readsSubscriptions);
        QFETCH(bool, readsPlans);
        vok::test::SignedInRouter s(keys);
        s.backend.onJson("GET", "/api/suscripciones-clientes/foraneas", Json::object());
        s.backend.onJson("GET", "/api/suscripciones-clientes/planes", {{"data", Json::array()}});
        s.backend.onJson("GET", "/api/suscripciones-clientes", {{"data", Json::array()}});
        auto* screen = s.screenIn<SuscripcionesClientesScreen>(s.open(path));
        QVERIFY(screen);
        QCOMPARE(screen->tabs()->currentIndex(), tab);
        QTRY_VERIFY(!screen->foraneasLoading());
        // The 50 ms let a wrongly sent request reach the log; without them the zero counts below
        // could pass too early.
        QTest::qWait(50);
        QCOMPARE(s.backend.requestsTo("GET", "/api/suscripciones-clientes").size(), readsSubscriptions ? 1 : 0);
        QCOMPARE(s.backend.requestsTo("GET", "/api/suscripciones-clientes/planes").size(), readsPlans ? 1 : 0);
        // The lookup is expected once in every row, whatever keys the user holds.
        QCOMPARE(s.backend.requestsTo("GET", "/api/suscripciones-clientes/foraneas").size(), 1);
    }

    void paymentsPathHasNoRoute() {
        // The user holds the payments key too, so a lack of permission is not what keeps the
        // screen from opening.
        vok::test::SignedInRouter s({QStringLiteral("suscripciones_clientes.ver"), QStringLiteral("nubrapay_cobros.ver")});
        QWidget* page = s.open(QStringLiteral("/suscripciones-clientes/cobros-nubrapay"));
        QVERIFY(!s.screenIn<SuscripcionesClientesScreen>(page));
    }
};

VOK_TEST(SuscripcionesRouteTest)
#include "suscripciones_route_tests.moc"
