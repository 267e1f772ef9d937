// The register reads of the cash screens when the backend is down: the register list and
// the flow list tell the failure in place with "Reintentar" (not "Total: 0"), and opening
// a register tells it too (not "No tienes una caja asignada").

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "caja/caja_fixture.h"
#include "screens/cajas/cajas_screen.h"
#include "screens/flujo_caja/abrir_caja_screen.h"
#include "screens/flujo_caja/flujo_caja_screen.h"
#include "services/cajas_service.h"
#include "services/flujo_caja_service.h"
#include "support/test_registry.h"
#include "widgets/table_cards_view.h"

using namespace caja_test;

// Forces a 503 on one path, checks what the screen shows, then lifts the failure and retries on
// the same screen, so recovery is covered as well as the message.
class CajasLecturaFallidaTest : public QObject {
    Q_OBJECT
private slots:
    void outageIsToldInPlace_data() {
        QTest::addColumn<QString>("pantalla");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("caida");  // the path that fails
        QTest::newRow("registers, administrator") << "cajas" << true << "/cajas";
        QTest::newRow("registers, operator's register lookup") << "cajas" << false << "/cajas";
        // An administrator's screen reads its list directly, so the list path fails. An operator's
        // screen first looks up the operator's register, so `/cajas` is the path to break even for
        // flows.
        QTest::newRow("flows, administrator") << "flujos" << true << "/flujo-caja";
        QTest::newRow("flows, operator's register lookup") << "flujos" << false << "/cajas";
    }
    void outageIsToldInPlace() {
        QFETCH(QString, pantalla);
        QFETCH(bool, admin);
        QFETCH(QString, caida);
        // The employee id matters for the operator rows: without one the register screen sends no
        // request, and no failure could show up.
        ScreenFixture f(usuario(admin, 9, 2, {"cajas.ver", "cajas.flujo.ver"}));
        CajasService cajas(*f.http);
        FlujoCajaService flujos(*f.http);
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/sucursales"), {{"data", Json::array()}});
        f.backend.setStatus(QStringLiteral("GET"), caida, 503, {{"message", "Servicio no disponible"}});
        TableCardsView* view = nullptr;
        if (pantalla == QLatin1String("cajas")) view = f.show(new CajasScreen(cajas, *f.auth))->view();
        else view = f.show(new FlujoCajaScreen(flujos, cajas, *f.auth))->view();
        QVERIFY(view);
        QTRY_VERIFY(view->hasError());
        QVERIFY(view->errorLabel()->text().contains(QStringLiteral("Servicio no disponible")));
        QVERIFY(view->retryButton()->isVisible());
        // The forced 503 is removed before the good reply is set, so the retry can reach it.
        f.backend.clearOverrides();
        f.backend.onJson(QStringLiteral("GET"), caida, {{"data", Json::array()}, {"meta", Json::object()}});
        view->retryButton()->click();
        QTRY_VERIFY(!view->hasError());
        // The services are declared after the fixture and so are destroyed before it. Closing here
        // removes the screen while the services it refers to still exist.
        f.close();
    }

    void openingTellsTheOutageNotAMissingRegister() {
        ScreenFixture f(usuario(false, 9, 2, {}));
        CajasService cajas(*f.http);
        FlujoCajaService flujos(*f.http);
        f.backend.setStatus(QStringLiteral("GET"), QStringLiteral("/cajas"), 503, {{"message", "Servicio no disponible"}});
        auto* screen = f.show(new AbrirCajaScreen(flujos, cajas, *f.auth));
        QVERIFY(screen);
        // Loading counts as finished even when the read failed; the error label tells the two
        // apart.
        QTRY_VERIFY(screen->loaded());
        QVERIFY(screen->errorLabel()->isVisible());
        QVERIFY(screen->errorLabel()->text().startsWith(QStringLiteral("No se pudieron cargar las cajas: ")));
        QVERIFY(screen->reintentarButton()->isVisible());
        // Opening is tried while the registers are unknown: some toast must appear, but not the
        // one claiming that none is assigned.
        screen->abrirButton()->click();
        QTRY_VERIFY(!f.texts().isEmpty());
        QVERIFY(!f.texts().contains(QStringLiteral("No tienes una caja asignada")));
        QVERIFY(f.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/flujo-caja/store")).isEmpty());
        f.backend.clearOverrides();
        // An empty list is a successful read, so the error must go away although there is still no
        // register.
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/cajas"), {{"data", Json::array()}});
        screen->reintentarButton()->click();
        QTRY_VERIFY(!screen->errorLabel()->isVisible());
        f.close();
    }
};

VOK_TEST(CajasLecturaFallidaTest)
#include "cajas_lectura_fallida_tests.moc"
