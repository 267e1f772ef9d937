/*
 * Opens the points settings through the router with a signed-in session, and checks that the
 * screen receives both its token and its permission keys.
 */
#include <QTest>

#include "screens/configuracion/puntos_screen.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"

class PuntosRouteTest : public QObject {
    Q_OBJECT
private slots:
    void opensTheSettingsWithTheSession() {
        vok::test::SignedInRouter s({QStringLiteral("configuracion_puntos.ver")});
        // Registered before the route is opened, because the screen sends its read by itself on
        // opening.
        s.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/puntos/configuracion"),
                         {{"id", 3}, {"valor_punto", "0.10"}, {"factor_acumulacion", "0.01"}});
        auto* screen = s.screenIn<PuntosScreen>(s.open(QStringLiteral("/configuracion/puntos")));
        QVERIFY(screen);
        QTRY_COMPARE(screen->state().configuracionId, qint64(3));
        // The route handed the session over: without the edit key there is no save.
        QVERIFY(!screen->guardarButton());
        const auto reads = s.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/puntos/configuracion"));
        // Opening the route must read the settings once, not again when the session is handed
        // over.
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads.first().header("authorization"), QByteArray("Bearer tok"));
    }
};

VOK_TEST(PuntosRouteTest)
#include "puntos_route_tests.moc"
