// The three transfer routes build their screens on a session client of their own: the
// batch id reaches the sheet as the text of its segment, decoded.
#include <QTest>

#include "screens/transferencias/transferencia_inventario_masiva_screen.h"
#include "screens/transferencias/transferencia_inventario_pdf_screen.h"
#include "screens/transferencias/transferencias_inventario_screen.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"

// Opens addresses through a router signed in with a chosen set of permission keys, then asks for
// the screen by its type; a null result means that the route did not build it.
class TransferenciasRoutesTest : public QObject {
    Q_OBJECT
private slots:
    void routesBuildTheScreens() {
        vok::test::SignedInRouter r({QStringLiteral("transferencias.ver"), QStringLiteral("transferencias.crear")});
        r.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/transferencias-inventario"), {{"data", Json::array()}});
        QVERIFY(r.screenIn<TransferenciasInventarioScreen>(r.open(QStringLiteral("/inventario/transferencias"))));
        QVERIFY(r.screenIn<TransferenciaInventarioMasivaScreen>(r.open(QStringLiteral("/inventario/transferencias/masiva"))));
        // The %20 in the address must be decoded before it reaches the screen, so L%207 becomes
        // the batch id "L 7".
        auto* sheet = r.screenIn<TransferenciaInventarioPdfScreen>(r.open(QStringLiteral("/inventario/transferencias/L%207/pdf")));
        QVERIFY(sheet);
        QCOMPARE(sheet->loteId(), QStringLiteral("L 7"));
        // Each screen reads through the session's client.
        QTRY_VERIFY(!r.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/transferencias-inventario/L 7")).isEmpty());
        // The wait above guarantees at least one recorded read, which first() needs. The bearer
        // token on it shows that the screen used the signed-in client.
        const auto reads = r.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/transferencias-inventario/L 7"));
        QCOMPARE(reads.first().header("authorization"), QByteArray("Bearer tok"));
    }

    // With the viewing key alone the mass transfer screen is not built. The same address opens in
    // routesBuildTheScreens, where transferencias.crear is granted too.
    void keysGuardTheRoutes() {
        vok::test::SignedInRouter r({QStringLiteral("transferencias.ver")});
        QVERIFY(!r.screenIn<TransferenciaInventarioMasivaScreen>(r.open(QStringLiteral("/inventario/transferencias/masiva"))));
    }
};
VOK_TEST(TransferenciasRoutesTest)

#include "transferencias_routes_tests.moc"
