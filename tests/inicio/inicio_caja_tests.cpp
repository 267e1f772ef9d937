// The administrator's cash-register card: the register and flow found, its four lines,
// its three buttons, and overlapping loads.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "inicio_fixture.h"
#include "screens/inicio/inicio_caja.h"
#include "screens/inicio/inicio_hero.h"
#include "screens/inicio/inicio_tiles.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/retry_bar.h"

using inicio_test::InicioFixture;
using inicio_test::inicioUser;

namespace {

// A register whose ids are passed as Json, so a row can send a number, text or null. With the
// default id of 12 it matches the caja_id expected at the end of
// theCardShowsTheRegisterAndFlowFound.
Json cajaNorte(const Json& responsableId, const Json& responsable, const Json& id = 12) {
    return {{"id", id}, {"nombre", "Caja Norte"}, {"responsable_id", responsableId}, {"responsable", responsable}};
}
// The responsible person of most registers here. The card joins both names into "Luis Paz", and id
// 99 differs from the signed-in employee, who is 7.
const Json kLuis = {{"id", 99}, {"nombre", "Luis"}, {"apellido", "Paz"}};

}  // namespace

// The card is built from three reads: the registers, the open flows of the branch, and the current
// flow. Tests swap the fixture's replies for these, mostly before the page is opened, then compare
// the card, the matching card in the hero and the routes pushed. Register ids and employee ids
// appear both as numbers and as text, and the two forms have to match each other.
class InicioCajaTest : public QObject {
    Q_OBJECT
private slots:
    void theCardShowsTheRegisterAndFlowFound_data() {
        // An empty "lines" stands for a failed read and sends the test down its retry path.
        // Otherwise it holds three texts without their labels. "contar" is the route of the count
        // button: the plain money count without an open flow, or /conteo/ with the flow's id when
        // there is one.
        QTest::addColumn<Json>("cajas");
        QTest::addColumn<Json>("flujos");
        QTest::addColumn<Json>("actual");
        QTest::addColumn<int>("actualStatus");
        QTest::addColumn<QStringList>("lines");  // caja asignada, responsable, estado
        QTest::addColumn<bool>("abrir");
        QTest::addColumn<bool>("cerrar");
        QTest::addColumn<QString>("contar");
        const Json sinFlujos = {{"data", Json::array()}};
        const QString dinero = QStringLiteral("/flujo-caja/contar-dinero");
        // With a single register in the list it is taken as assigned, although its responsible is
        // 99 and not 7.
        QTest::newRow("an administrator's only register, naming someone else")
            << Json{{"data", Json::array({cajaNorte(99, kLuis)})}} << sinFlujos << Json::array() << 200
            << QStringList{"Caja Norte", "Luis Paz", "Cerrada"} << true << false << dinero;
        // With two registers and neither naming employee 7, none is picked: the lines show "-",
        // yet opening stays possible.
        QTest::newRow("two registers naming others")
            << Json{{"data", Json::array({cajaNorte(99, kLuis), cajaNorte(98, kLuis, 13)})}} << sinFlujos
            << Json::array() << 200 << QStringList{"-", "-", "Cerrada"} << true << false << dinero;
        // A colleague's open register is not the administrator's: their own stays closed
        // and can be opened.
        QTest::newRow("a colleague's flow open in the branch")
            << Json{{"data", Json::array({cajaNorte("7", Json::object())})}}
            << Json{{"data", Json::array({"basura", {{"id", 40}, {"estado", "Abierta"}, {"caja_id", 13},
                                                     {"caja", {{"id", 13}, {"nombre", "Caja Sur"}, {"responsable_id", 5}}}}})}}
            << Json::array() << 200 << QStringList{"Caja Norte", "-", "Cerrada"} << true << false << dinero;
        // Flow 41 belongs to register 13, which is in the list but is run by 98. It is not
        // adopted, so the state stays "Cerrada".
        QTest::newRow("a colleague's flow open, no register of the user's")
            << Json{{"data", Json::array({cajaNorte(99, kLuis), cajaNorte(98, kLuis, 13)})}}
            << Json{{"data", Json::array({{{"id", 41}, {"estado", "Abierta"}, {"caja_id", 13},
                                           {"caja", {{"id", 13}, {"nombre", "Caja Sur"}, {"responsable_id", 98}}}}})}}
            << Json::array() << 200 << QStringList{"-", "-", "Cerrada"} << true << false << dinero;
        // Only an object with an id is an open flow: a closed register can be opened.
        QTest::newRow("an empty object as the current flow")
            << Json{{"data", Json::array({cajaNorte(99, kLuis)})}} << sinFlujos << Json::object() << 200
            << QStringList{"Caja Norte", "Luis Paz", "Cerrada"} << true << false << dinero;
        // Here the object has an id key but its value is null, which counts the same as having no
        // id.
        QTest::newRow("a current flow whose id is null")
            << Json{{"data", Json::array({cajaNorte(99, kLuis)})}} << sinFlujos
            << Json{{"id", nullptr}, {"estado", "Cerrada"}} << 200 << QStringList{"Caja Norte", "Luis Paz", "Cerrada"}
            << true << false << dinero;
        // The second register is picked over the first because "7" equals employee 7, and its id
        // "12" matches the flow's caja_id. The responsible is null, so the line falls back to the
        // id and reads "7". The flow is open, so closing is enabled, opening is not, and counting
        // leads to /flujo-caja/conteo/55.
        QTest::newRow("employee 7 runs the register whose responsable_id is \"7\"")
            << Json{{"data", Json::array({cajaNorte(99, kLuis, 11), cajaNorte("7", Json(), "12")})}}
            << Json{{"data", Json::array({{{"id", 55}, {"estado", "Abierta"}, {"caja_id", "12"}}})}} << Json::array()
            << 200 << QStringList{"Caja Norte", "7", "Abierta"} << false << true
            << QStringLiteral("/flujo-caja/conteo/55");
        // The branch list holds no flow, so the current-flow read supplies it. The register's id
        // is the text "12" while the flow's register carries the number 12. An empty surname
        // leaves "Ana" with no trailing space.
        QTest::newRow("the current flow by its register, ids as text")
            << Json{{"data", Json::array({cajaNorte("7", {{"nombre", "Ana"}, {"apellido", ""}}, "12")})}} << sinFlujos
            << Json{{"id", "60"}, {"estado", "Abierta"}, {"caja", {{"id", 12}, {"nombre", "Caja Norte"}}}} << 200
            << QStringList{"Caja Norte", "Ana", "Abierta"} << false << true << QStringLiteral("/flujo-caja/conteo/60");
        // A failed read is told with "Reintentar" (no lines: no "Cerrada", nothing to press),
        // never taken for a register without an open flow.
        QTest::newRow("the current-flow read fails")
            << Json{{"data", Json::array({cajaNorte(99, kLuis)})}} << sinFlujos << Json{{"message", "x"}} << 500
            << QStringList{} << false << false << dinero;
        // Registers are read as every lookup is: a stray entry among them is passed over,
        // a list of nothing but strays is a failed read.
        QTest::newRow("a register entry that is no object is passed over")
            << Json{{"data", Json::array({1, cajaNorte("7", kLuis)})}} << sinFlujos << Json::array() << 200
            << QStringList{"Caja Norte", "Luis Paz", "Cerrada"} << true << false << dinero;
        // Unlike the row above, no usable register is left once the strays are dropped, so the
        // card offers a retry instead of "-" lines.
        QTest::newRow("registers that are all no objects fail the read")
            << Json{{"data", Json::array({1, "dos"})}} << sinFlujos << Json::array() << 200
            << QStringList{} << false << false << dinero;
        // "data" is text for the registers and an object for the flows. Neither is a list, and the
        // card treats this as a failed read, not as an empty branch.
        QTest::newRow("registers as no list")
            << Json{{"data", "nada"}} << Json{{"data", {{"id", 1}}}} << Json::array() << 200
            << QStringList{} << false << false << dinero;
    }
    // Runs one row of the table. A failed read is checked, retried against good replies and ends
    // there; the other rows go on to the lines, the buttons and the queries that were sent.
    void theCardShowsTheRegisterAndFlowFound() {
        QFETCH(Json, cajas);
        QFETCH(Json, flujos);
        QFETCH(Json, actual);
        QFETCH(int, actualStatus);
        QFETCH(QStringList, lines);
        QFETCH(bool, abrir);
        QFETCH(bool, cerrar);
        QFETCH(QString, contar);
        InicioFixture f(inicioUser(true, {QStringLiteral("cajas.flujo.abrir")}));
        // All three replies are set before the page opens, as opening it is what sends the reads.
        f.r.backend.replaceJson("GET", "/api/cajas", cajas);
        f.r.backend.replaceJson("GET", "/api/flujo-caja", flujos);
        f.r.backend.replaceJson("GET", "/api/flujo-caja/actual", actual, actualStatus);
        QVERIFY(f.openLoaded());
        InicioCajaCard* card = f.screen->cajaCard();
        QVERIFY(card->isVisibleTo(f.window.get()));
        QCOMPARE(card->usuarioLine()->text(), QStringLiteral("Usuario: Ana"));
        if (lines.isEmpty()) {
            QVERIFY(card->retryBar()->isVisibleTo(f.window.get()));
            // Just the start of the text is compared, because the reason after the colon differs
            // between a 500 and an unusable list.
            QVERIFY(card->retryBar()->error().startsWith(QStringLiteral("No se pudo leer la caja: ")));
            QVERIFY(!card->estadoLine()->isVisibleTo(f.window.get()));
            QVERIFY(!card->abrirButton()->isEnabled());
            QVERIFY(!card->cerrarButton()->isEnabled());
            // The hero tells a failed read apart from having no register, which reads "Sin caja
            // asignada" in theContextPanelNamesTheRegisterAndItsState.
            QCOMPARE(f.screen->hero()->cajaCard()->valueText()->text(), QStringLiteral("No disponible"));
            // The failing reply is a different one from row to row, so all three are made good
            // before the retry.
            f.r.backend.replaceJson("GET", "/api/cajas", {{"data", Json::array({cajaNorte(99, kLuis)})}});
            f.r.backend.replaceJson("GET", "/api/flujo-caja", {{"data", Json::array()}});
            f.r.backend.replaceJson("GET", "/api/flujo-caja/actual", Json::array());
            card->retryBar()->retryButton()->click();
            QTRY_VERIFY(!card->retryBar()->isVisibleTo(f.window.get()));
            // The bar going away is not taken as the end of the load. The flag is awaited too, so
            // that the lines read next belong to the retried load.
            QTRY_VERIFY(!f.screen->state().cargandoCaja);
            QCOMPARE(card->estadoLine()->text(), QStringLiteral("Estado: Cerrada"));
            QVERIFY(card->abrirButton()->isEnabled());
            return;
        }
        QVERIFY(!card->retryBar()->isVisibleTo(f.window.get()));
        QCOMPARE(card->cajaLine()->text(), QStringLiteral("Caja asignada: ") + lines[0]);
        QCOMPARE(card->responsableLine()->text(), QStringLiteral("Responsable: ") + lines[1]);
        QCOMPARE(card->estadoLine()->text(), QStringLiteral("Estado: ") + lines[2]);
        // Green for an open flow, red for a closed one. The colour is searched for inside the
        // style sheet, which may hold more than that.
        QVERIFY(card->estadoLine()->styleSheet().contains(lines[2] == QLatin1String("Abierta") ? "#2E7D32" : "#C62828"));
        QCOMPARE(card->abrirButton()->isEnabled(), abrir);
        QCOMPARE(card->cerrarButton()->isEnabled(), cerrar);
        // Counting is possible whether the flow is open or closed; just its route changes.
        QVERIFY(card->contarButton()->isEnabled());
        QVERIFY(!card->busy()->isVisibleTo(f.window.get()));
        card->contarButton()->click();
        QCOMPARE(f.nav.pushed, QStringList{contar});
        // The flow's id is the last part of the count route, so "/flujo-caja/conteo/55" gives
        // "/flujo-caja/cerrar/55". Closing goes through nav.gone, which is why the pushed list
        // still has one entry.
        if (cerrar) {
            card->cerrarButton()->click();
            QCOMPARE(f.nav.gone.last(), QStringLiteral("/flujo-caja/cerrar/") + contar.section('/', -1));
            QCOMPARE(f.nav.pushed.size(), 1);
        }

        // What the backend was asked: an administrator's registers without a branch, the
        // open flows of the branch, and the current flow only while none was found.
        const auto cajasReq = f.r.backend.requestsTo("GET", "/api/cajas").last();
        QCOMPARE(cajasReq.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(cajasReq.queryValue("per_page"), QStringLiteral("100"));
        QVERIFY(!cajasReq.hasQuery("sucursal_id"));
        const auto flujosReq = f.r.backend.requestsTo("GET", "/api/flujo-caja").last();
        QCOMPARE(flujosReq.queryValue("estado"), QStringLiteral("Abierta"));
        QCOMPARE(flujosReq.queryValue("sucursal_id"), QStringLiteral("3"));
        QCOMPARE(flujosReq.queryValue("per_page"), QStringLiteral("100"));
        const auto actualReqs = f.r.backend.requestsTo("GET", "/api/flujo-caja/actual");
        // Flow 55 was found in the branch list, so no request for the current flow may follow.
        // Flow 60 did need that request, hence the test on the ending.
        if (cerrar && contar.endsWith(QLatin1String("55"))) QVERIFY(actualReqs.isEmpty());
        // When the current flow was asked for, it was for register 12, whether that id had arrived
        // as a number or as text.
        if (!actualReqs.isEmpty()) QCOMPARE(actualReqs.last().queryValue("caja_id"), QStringLiteral("12"));
    }

    // The flow's own register name wins over the one in the list: "Caja del flujo" is shown, not
    // "Caja Norte".
    void theContextPanelNamesTheRegisterAndItsState() {
        InicioFixture f(inicioUser(true));
        f.r.backend.replaceJson("GET", "/api/cajas", {{"data", Json::array({cajaNorte("7", kLuis)})}});
        f.r.backend.replaceJson("GET", "/api/flujo-caja/actual",
                                {{"id", 60}, {"estado", "Abierta"}, {"caja", {{"nombre", "Caja del flujo"}}}});
        QVERIFY(f.openLoaded());
        InicioMetricCard* caja = f.screen->hero()->cajaCard();
        QCOMPARE(caja->valueText()->text(), QStringLiteral("Caja del flujo"));
        QCOMPARE(caja->captionLabel()->text(), QStringLiteral("Abierta"));
        QVERIFY(f.screen->hero()->contextPanel()->isVisibleTo(f.window.get()));
        QCOMPARE(f.screen->hero()->mainPill()->text(), QStringLiteral("Dashboard Operativo"));

        // The reply with open flow 60 stays on the backend, yet the hero says there is no open
        // flow: without a register of the user's, that flow is not shown. The card pointer taken
        // earlier remains valid because the refresh updates the card in place.
        f.r.backend.replaceJson("GET", "/api/cajas", {{"data", Json::array()}});
        vok::test::wait(f.screen->_refrescarInicio());
        QCOMPARE(caja->valueText()->text(), QStringLiteral("Sin caja asignada"));
        QCOMPARE(caja->captionLabel()->text(), QStringLiteral("Sin flujo abierto"));
    }

    void openingStoresThePendingRegisterOnlyWithTheKey_data() {
        QTest::addColumn<bool>("key");
        QTest::newRow("with cajas.flujo.abrir") << true;
        QTest::newRow("without") << false;
    }
    // The two rows differ just in whether the user holds cajas.flujo.abrir. The button is enabled
    // in both, so the difference has to show in the stored value, the route and the toast.
    void openingStoresThePendingRegisterOnlyWithTheKey() {
        QFETCH(bool, key);
        InicioFixture f(inicioUser(true, key ? QStringList{QStringLiteral("cajas.flujo.abrir")} : QStringList{}));
        f.r.backend.replaceJson("GET", "/api/cajas", {{"data", Json::array({cajaNorte(99, kLuis)})}});
        f.r.backend.replaceJson("GET", "/api/flujo-caja/actual", Json::array());
        QVERIFY(f.openLoaded());
        QPushButton* abrir = f.screen->cajaCard()->abrirButton();
        QVERIFY(abrir->isEnabled());  // the key is tested at the press
        abrir->click();
        // Read straight after the click, so the value has to be stored before the click returns.
        // PreferencesStore is one shared instance, and the "12" left by the first row must be gone
        // before the second row expects nothing.
        const std::optional<QString> pending =
            PreferencesStore::instance().getString(QString::fromLatin1(InicioScreen::kPendingCajaKey));
        if (key) {
            // The number 12 is stored as the text "12", and the page then goes to the opening
            // route without pushing one.
            QCOMPARE(pending, std::optional<QString>(QStringLiteral("12")));
            QCOMPARE(f.nav.gone, QStringList{QStringLiteral("/flujo-caja/abrir")});
            QVERIFY(f.nav.pushed.isEmpty());
        } else {
            QVERIFY(!pending);
            QVERIFY(f.nav.gone.isEmpty());
            QCOMPARE(f.lastToast(), QStringLiteral("No tienes permiso para abrir caja"));
        }
    }

    // Two refreshes overlap and the older one's replies come last: the newer data stays,
    // and the busy mark ends with the newer load.
    void overlappingRefreshesEndOnTheNewerData() {
        // cocina.ver is needed for _canOpenKitchen() to depend on the company's activity:
        // "restaurante" comes with the older load and "tienda" with the newer one.
        InicioFixture f(inicioUser(true, {QStringLiteral("cocina.ver")}));
        QVERIFY(f.openLoaded());
        f.r.backend.replaceJson("GET", "/api/cajas", {{"data", Json::array({cajaNorte("7", kLuis)})}});
        f.r.backend.replaceJson("GET", "/api/empresa", {{"empresa", {{"actividad_economica", "restaurante"}}}});
        // Both older replies are held for 700 ms, long enough for the newer refresh to finish
        // before them.
        f.r.backend.setDelay("GET", "/api/cajas", 700);
        f.r.backend.setDelay("GET", "/api/empresa", 700);
        const int cajas = f.requests("/api/cajas");
        auto older = f.screen->_refrescarInicio();
        // The older requests must have reached the backend before its replies are changed,
        // otherwise they would be answered with the newer data and nothing would overlap. The
        // second company request is the refresh; the first came from opening the page.
        QTRY_COMPARE(f.requests("/api/cajas"), cajas + 1);
        QTRY_COMPARE(f.requests("/api/empresa"), 2);
        // Drops the delays along with the older replies, so the second refresh is answered at once
        // while the first still waits for its own.
        f.r.backend.clearOverrides();
        Json nueva = cajaNorte("7", kLuis, 14);
        nueva["nombre"] = "Caja Nueva";
        f.r.backend.replaceJson("GET", "/api/cajas", {{"data", Json::array({nueva})}});
        f.r.backend.replaceJson("GET", "/api/empresa", {{"empresa", {{"actividad_economica", "tienda"}}}});
        vok::test::wait(f.screen->_refrescarInicio());
        QCOMPARE(f.screen->cajaCard()->cajaLine()->text(), QStringLiteral("Caja asignada: Caja Nueva"));
        // The older load is still pending at this point, so the flag must follow the newest load
        // and not a count of running ones.
        QVERIFY(!f.screen->state().cargandoCaja);
        QVERIFY(!f.screen->_canOpenKitchen());
        // Now the late replies arrive. The same checks are made again, since a load that wrote its
        // result without comparing its age would bring back "Caja Norte" and the kitchen.
        vok::test::wait(std::move(older));
        QCOMPARE(f.screen->cajaCard()->cajaLine()->text(), QStringLiteral("Caja asignada: Caja Nueva"));
        QVERIFY(!f.screen->_canOpenKitchen());
        QVERIFY(!f.screen->state().cargandoCaja);
    }

    // The page closed while its reads are under way: nothing crashes, nothing is written.
    void closingMidLoadIsSafe() {
        // The window is destroyed while the register read has 300 ms to run, and the 400 ms wait
        // lets the reply arrive after the screen is gone. f.screen must read null by then, so it
        // has to be a pointer that is cleared on destruction.
        InicioFixture f(inicioUser(true));
        f.r.backend.setDelay("GET", "/api/cajas", 300);
        f.open();
        QTRY_VERIFY(f.screen && f.screen->state().cargandoCaja);
        f.window.reset();
        QTest::qWait(400);
        QVERIFY(!f.screen);
    }
};
VOK_TEST(InicioCajaTest)

#include "inicio_caja_tests.moc"
