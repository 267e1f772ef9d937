// The expense detail driven through its widgets against the fake backend.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "gastos/gastos_fixture.h"
#include "screens/gastos/ver_gasto_screen.h"
#include "support/shown_texts.h"
#include "support/test_registry.h"

namespace {

const QString kVerGet = QStringLiteral("GET");

// Pairs a fixture for a user holding the given permission keys with one screen. The fixture is
// built in the constructor and the screen only in open(), so a test can still shape the reply in
// between.
struct VerRun {
    GastosFixture f;
    VerGastoScreen* screen = nullptr;
    explicit VerRun(const QStringList& keys) : f(gastosUsuario(keys)) {}
    // The reply is registered before the screen is built, so it is ready whenever the screen sends
    // its read. The path and the screen share id 12; a different id in either one would leave the
    // request without this answer.
    void open(const Json& reply, int status = 200, int width = 1000) {
        f.backend.onJson(kVerGet, QStringLiteral("/gastos/12"), reply, status);
        screen = new VerGastoScreen(*f.service, *f.session, 12);
        f.open(screen, width);
        // Runs the event loop until the read has ended, well or badly, so that tests can check the
        // widgets straight after open().
        QTRY_VERIFY(!screen->state().loading);
    }
};

}  // namespace

class VerGastoScreenTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheSevenRows() {
        VerRun run({"gastos.ver", "gastos.editar"});
        // The row from gastoFila supplies the other values checked below, such as "Luz" and
        // "Centro". Only the customer and the receipt are added here.
        Json g = gastoFila(12);
        g["cliente"] = {{"id", 5}, {"nombre", "María"}};
        g["comprobante"] = "gastos/luz.pdf";
        run.open(g);
        QCOMPARE(run.f.gets(QStringLiteral("/gastos/12")).size(), 1);
        QCOMPARE(run.screen->headerLabel()->text(), QStringLiteral("Gasto #12"));
        QCOMPARE(run.screen->valor("Fecha"), QStringLiteral("2024-05-01"));  // not the Tokyo date
        QCOMPARE(run.screen->valor("Descripción"), QStringLiteral("Luz"));
        QCOMPARE(run.screen->valor("Monto"), QStringLiteral("1500.50"));
        QCOMPARE(run.screen->valor("Método de pago"), QStringLiteral("Efectivo"));
        QCOMPARE(run.screen->valor("Proveedor"), QStringLiteral("ENEE"));
        QCOMPARE(run.screen->valor("Cliente"), QStringLiteral("María"));
        QCOMPARE(run.screen->valor("Sucursal"), QStringLiteral("Centro"));
        // The receipt button depends on a non-empty "comprobante", the edit button on the
        // "gastos.editar" key. The header is in one row because open() uses a width of 1000 by
        // default.
        QVERIFY(run.screen->comprobanteButton()->isVisible());
        QVERIFY(run.screen->editarButton()->isVisible());
        QVERIFY(run.screen->cabeceraEnFila());
        run.screen->editarButton()->click();
        QCOMPARE(run.f.nav.gone, QStringList{"/gastos/editar/12"});
    }

    void missingValuesShowDashes() {
        VerRun run({"gastos.ver"});
        // Here the id and the amount arrive as text and still have to be read. The empty
        // "comprobante" counts as no receipt, so its button stays hidden below.
        run.open({{"id", "12"}, {"monto", "12345.005"}, {"fecha", "2024-03-05"}, {"comprobante", ""}});
        QCOMPARE(run.screen->valor("Fecha"), QStringLiteral("2024-03-05"));
        // The third decimal is rounded to cents with the half going up: 12345.005 shows as
        // 12345.01.
        QCOMPARE(run.screen->valor("Monto"), QStringLiteral("12345.01"));  // no grouping, cents rule
        // These four keys are absent from the reply, not null or empty. The labels go through
        // fromUtf8 because "Método de pago" is not plain ASCII.
        for (const char* l : {"Método de pago", "Proveedor", "Cliente", "Sucursal"})
            QCOMPARE(run.screen->valor(QString::fromUtf8(l)), QStringLiteral("-"));
        QVERIFY(!run.screen->comprobanteButton()->isVisible());
        QVERIFY(!run.screen->editarButton()->isVisible());  // no "gastos.editar"
        QVERIFY(run.screen->volverButton()->isVisible());
    }

    // Only a record the backend says is missing is "not found"; any other failed read
    // (an error status, a reply that does not read as an expense) says why in place, with
    // "Reintentar", which reads again.
    void failuresShowNotFound_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("notFound");
        QTest::newRow("404") << Json{{"message", "No existe"}} << 404 << true;
        QTest::newRow("server down") << Json{{"message", "Sin base"}} << 500 << false;
        // From here on the status is 200, so the failure has to come from reading the body, not
        // from the HTTP code.
        QTest::newRow("not an object") << Json::array({1}) << 200 << false;
        // One unreadable nested id fails the whole expense: "x" is no number, and the good name
        // "Ana" does not save the record.
        QTest::newRow("customer without a readable id") << Json{{"id", 12}, {"cliente", {{"id", "x"}, {"nombre", "Ana"}}}}
                                                        << 200 << false;
        QTest::newRow("branch not an object") << Json{{"id", 12}, {"sucursal", "Centro"}} << 200 << false;
    }
    void failuresShowNotFound() {
        QFETCH(Json, reply);
        QFETCH(int, status);
        QFETCH(bool, notFound);
        VerRun run({"gastos.ver", "gastos.editar"});
        run.open(reply, status);
        // Each failure raises one toast, whichever body is shown. The user holds "gastos.editar"
        // here, so the hidden edit button is due to the failure and not to a lacking permission.
        QTRY_COMPARE(run.f.toasts->seen.size(), 1);
        const QString toast = run.f.toasts->texts().first();
        QVERIFY(toast.startsWith("Error al cargar gasto: "));
        QVERIFY(!run.screen->editarButton()->isVisible());
        QAbstractButton* retry = vok::test::visibleButton(run.screen, QStringLiteral("Reintentar"));
        if (notFound) {
            QCOMPARE(run.screen->currentBody(), run.screen->notFoundLabel());
            QVERIFY(!retry);
            return;
        }
        QVERIFY(run.screen->currentBody() != run.screen->notFoundLabel());
        // The reason shown in place is the same text as the toast, prefix included, so it can
        // still be read once the toast has gone.
        QVERIFY(vok::test::shownTexts(run.screen).contains(toast));
        QVERIFY(retry);
        // The good reply has to replace the failing one before the click, since the retry asks for
        // the same path again.
        run.f.backend.replaceJson(kVerGet, QStringLiteral("/gastos/12"), gastoFila(12));
        retry->click();
        QTRY_COMPARE(run.screen->valor(QStringLiteral("Descripción")), QStringLiteral("Luz"));
        QVERIFY(!vok::test::visibleButton(run.screen, QStringLiteral("Reintentar")));
    }

    // With no history both the header's back button and "volver" go to "/gastos", hence two equal
    // entries. Once there is history, the button pops one page instead.
    void backWithoutHistoryGoesToTheList() {
        VerRun run({"gastos.ver"});
        run.open(gastoFila(12));
        run.screen->backButton()->click();
        run.screen->volverButton()->click();
        QCOMPARE(run.f.nav.gone, (QStringList{"/gastos", "/gastos"}));
        run.f.nav.history = true;
        run.screen->volverButton()->click();
        QCOMPARE(run.f.nav.pops, 1);
    }

    void narrowCardStacksTheHeader() {
        VerRun run({"gastos.ver"});
        Json g = gastoFila(12);
        // The receipt makes its button visible; the geometry check below needs a button that takes
        // part in the layout.
        g["comprobante"] = "x.png";
        run.open(g, 200, 560);
        QTRY_VERIFY(!run.screen->cabeceraEnFila());
        // The layout takes the new arrangement on its next pass: wait for it, not the flag.
        QTRY_VERIFY(run.screen->comprobanteButton()->geometry().top() >= run.screen->headerLabel()->geometry().bottom());
    }

    void closedMidRequestChangesNothing() {
        VerRun run({"gastos.ver"});
        run.f.backend.onJson(kVerGet, QStringLiteral("/gastos/12"), gastoFila(12));
        // The order matters: the reply is held for 200 ms, the screen is deleted once the backend
        // has seen the request, and the 300 ms wait lets the late reply arrive with no screen left
        // to take it.
        run.f.backend.setDelay(kVerGet, QStringLiteral("/gastos/12"), 200);
        run.screen = new VerGastoScreen(*run.f.service, *run.f.session, 12);
        run.f.open(run.screen);
        QTRY_COMPARE(run.f.gets(QStringLiteral("/gastos/12")).size(), 1);
        delete run.screen;
        QTest::qWait(300);
        QVERIFY(run.f.toasts->seen.isEmpty());
    }
};

VOK_TEST(VerGastoScreenTest)
#include "ver_gasto_tests.moc"
