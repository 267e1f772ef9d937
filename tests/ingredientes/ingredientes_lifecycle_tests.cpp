// Screens and dialogs closed while their request is in flight neither crash nor tell anything.
#include <QPushButton>
#include <QTest>

#include "ingredientes/ingredientes_fixture.h"
#include "router/fake_session.h"
#include "screens/ingredientes/ingredientes_screen.h"
#include "screens/ingredientes/produce_ingredient_dialog.h"
#include "screens/ingredientes/transfer_ingredient_dialog.h"
#include "screens/ingredientes/ver_ingrediente_screen.h"
#include "support/test_registry.h"

// Destroys ingredient screens and dialogs while the fake backend still owes them a reply, then
// looks for leftover effects: a recorded toast or a success callback. Both tests are data-driven
// and share one shape: register slow or unanswered paths, open the widget, wait until its request
// has reached the backend, and only then drop the window. Without that wait nothing would be in
// flight and the tests would prove nothing.
class IngredientesLifecycleTest : public QObject {
    Q_OBJECT
private slots:
    void screensClosedMidRequest_data() {
        QTest::addColumn<bool>("detalle");
        QTest::newRow("list") << false;
        QTest::newRow("detail") << true;
    }
    void screensClosedMidRequest() {
        QFETCH(bool, detalle);
        IngredientesFixture f;
        f.backend.setNeverAnswer("GET", "/api/ingredientes");
        f.backend.setNeverAnswer("GET", "/api/ingredientes/:id");
        f.backend.setNeverAnswer("GET", "/api/productos/foraneas");
        FakeSession session;
        session.keys = {"ingredientes.ver"};
        QWidget* screen = nullptr;
        if (detalle) screen = new VerIngredienteScreen(*f.ingredientes, *f.service, 9, f.session);
        else screen = new IngredientesScreen(*f.ingredientes, *f.service, session, std::nullopt);
        f.open(screen, 1000);
        // The list reads its page and the branches, so two requests must be out; for the detail
        // screen the first one is enough.
        QVERIFY(f.backend.waitForRequests(detalle ? 1 : 2));
        f.window.reset();
        QTest::qWait(50);
        f.client.reset();  // the page's client goes with its route: the requests end unanswered
        QTest::qWait(50);
        QVERIFY(f.toasts->seen.isEmpty());
    }

    void dialogsWhoseScreenCloses_data() {
        QTest::addColumn<bool>("transfer");
        QTest::newRow("production") << false;
        QTest::newRow("transfer") << true;
    }
    void dialogsWhoseScreenCloses() {
        QFETCH(bool, transfer);
        IngredientesFixture f;
        f.backend.onJson("POST", "/api/ingredientes/producir/5", {{"ok", true}});
        f.backend.onJson("POST", "/api/ingredientes/transferir", {{"ok", true}});
        f.backend.setDelay("POST", "/api/ingredientes/producir/5", 200);
        f.backend.setDelay("POST", "/api/ingredientes/transferir", 200);
        f.open();
        int succeeded = 0;
        const Json row = ingredienteRow(10, 2.5);
        // Kept outside the branches because the coroutine of either dialog has to be watched after
        // the window is gone.
        std::optional<QCoro::Task<void>> task;
        if (transfer) {
            task.emplace(TransferIngredientDialog::show(f.screen, row, *f.ingredientes, ingredienteSucursales(),
                                                        [&] { ++succeeded; }));
            auto* d = stock_test::openDialog<TransferIngredientDialog>(f.screen);
            QVERIFY(d);
            d->destinoCombo()->setCurrentIndex(0);
            d->cantidadEdit()->setText("1");
            d->transferirButton()->click();
        } else {
            task.emplace(ProduceIngredientDialog::show(f.screen, row, *f.ingredientes, [&] { ++succeeded; }));
            auto* d = stock_test::openDialog<ProduceIngredientDialog>(f.screen);
            QVERIFY(d);
            d->producirButton()->click();
        }
        QVERIFY(f.backend.waitForRequests(1));
        f.toasts.reset();
        f.window.reset();  // the screen and its dialog go while the request runs
        // The coroutine must finish even though its dialog was destroyed and no button closed it.
        QTRY_VERIFY(task->isReady());
        // Waits longer than the 200 ms delay, so a late reply has had its chance to call the
        // success callback.
        QTest::qWait(300);
        QCOMPARE(succeeded, 0);
    }
};

VOK_TEST(IngredientesLifecycleTest)
#include "ingredientes_lifecycle_tests.moc"
