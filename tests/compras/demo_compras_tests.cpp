// The dev backend's purchases answer the purchase form as the backend does, and the route
// builds the form on a session client.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/secret_store.h"
#include "demo_business.h"
#include "productos_stock/stock_test_support.h"
#include "router/auth_session_view.h"
#include "router/route_table.h"
#include "router/router.h"
#include <QSignalSpy>

#include "screens/compras/anular_compra_dialog.h"
#include "screens/compras/buscar_item_compra_dialog.h"
#include "screens/compras/compras_screen.h"
#include "screens/compras/ver_compra_screen.h"
#include "support/recording_navigator.h"
#include "widgets/rows_table_model.h"
#include "screens/compras/crear_compra_screen.h"
#include "screens/compras/detalle_compra_row.h"
#include "services/compras_service.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

namespace {

// Purchase screens run here against demo data loaded into the fake backend, or through the real
// route table with a logged-in session. The route tests set the process-wide base address and
// secret store before they log in, then give the session to the Router in an AppContext. The
// Router lives in an inner scope so that it is gone before the session its pages use, and pending
// deletions are run before the base address is reset. The redirect given to it here answers
// nothing, so no navigation is sent elsewhere.
QCoro::Task<std::optional<QString>> comprasNoRedirect(const RouteState&) { co_return std::nullopt; }

// Emits activated() by hand, since setCurrentIndex() does not, and gives false when no entry holds
// the value.
bool comprasChoose(QComboBox* combo, const QString& value) {
    const int i = combo->findData(value);
    if (i < 0) return false;
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    return true;
}

}  // namespace

class DemoComprasTest : public QObject {
    Q_OBJECT
private slots:
    void purchaseOnTheDemo() {
        stock_test::Fixture f;
        // The loader answers with an error text, so an empty string means that the data was
        // loaded.
        QCOMPARE(vok::devbackend::loadDemoBusiness(f.backend, QStringLiteral(VOK_DEV_FIXTURES_DIR)), QString());
        ComprasService compras(*f.client);
        auto* screen = new CrearCompraScreen(compras);
        f.open(screen, 1200);
        // The demo's supplier register, the one list every module names.
        QTRY_COMPARE(screen->proveedorCombo()->count(), 8);
        QVERIFY(comprasChoose(screen->proveedorCombo(), QStringLiteral("2")));
        QVERIFY(comprasChoose(screen->sucursalCombo(), QStringLiteral("1")));
        DetalleCompraRow* row = screen->lineas().first();
        QTest::mouseClick(row->itemEdit(), Qt::LeftButton);
        BuscarItemCompraDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = screen->findChild<BuscarItemCompraDialog*>()));
        dialog->searchEdit()->setText(QStringLiteral("a"));
        QTRY_VERIFY(dialog->list()->count() > 0);
        dialog->pickRow(0);
        // The picked item reaches the line through the event loop; saving before that would be
        // refused for want of an item.
        QTRY_VERIFY(!row->itemId().isEmpty());
        row->cantidadEdit()->setText(QStringLiteral("2"));
        row->precioEdit()->setText(QStringLiteral("12.25"));
        screen->guardarButton()->click();
        // The toast follows a successful store, so the purchase exists by the time it is read back
        // as number 4.
        QTRY_VERIFY(f.toasts->has(QStringLiteral("Compra registrada")));
        // After the demo's three recorded purchases.
        const Json compra = vok::test::wait(compras.obtenerCompra(4));
        // 2 × 12.25 = 24.50. The total comes back as text with two decimals, while the quantity
        // below is a number; the supplier name shows that id 2 was resolved.
        QCOMPARE(compra["total"], Json("24.50"));
        QCOMPARE(compra["proveedor"]["nombre"], Json("Importadora del Norte"));
        QCOMPARE(compra["detalle"][0]["cantidad"], Json(2.0));
    }

    void routeBuildsTheForm() {
        vok::test::FakeBackend backend;
        QVERIFY(backend.start());
        ApiClient::setBaseUrl(backend.baseUrl());
        // Replaced before the login, so the token from it is kept in this store.
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        // One permission, compras.crear, is enough for the route to open the form.
        const Json user = {{"id", 1},
                           {"nombre", "Ana"},
                           {"roles", Json::array({{{"nombre", "Caja"},
                                                   {"permisos", Json::array({{{"nombre", "compras.crear"}}})}}})}};
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), {{"token", "tok"}, {"user", user}});
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/auth/context"), Json::object());
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/compras/proveedores"), Json::array());
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/empresa"), {{"empresa", Json::object()}});
        auto auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl() + QStringLiteral("/api")));
        QCoro::waitFor(auth->login(QStringLiteral("ana"), QStringLiteral("x")));
        AuthSessionView<AuthService> view(*auth);
        AppContext app;
        app.session = auth.get();
        app.sessionView = &view;
        {
            Router router(buildRouteTable(), app, comprasNoRedirect);
            QCoro::waitFor(router.navigate(QStringLiteral("/compras/nuevo")));
            QWidget* page = router.currentPage();
            QVERIFY(page);
            // The route may give the form itself or a page that contains it, so both are accepted.
            auto* form = qobject_cast<CrearCompraScreen*>(page) ? qobject_cast<CrearCompraScreen*>(page)
                                                                : page->findChild<CrearCompraScreen*>();
            QVERIFY(form);
            QTRY_VERIFY(!backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/empresa")).isEmpty());
            // The token from the login reply has to appear in the form's own lookup, which shows
            // that its client carries the session.
            QCOMPARE(backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/compras/proveedores")).first().header("authorization"),
                     QByteArray("Bearer tok"));
        }
        // Objects handed to deleteLater() are destroyed here, while the session and the backend
        // still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The address is static and would otherwise still point at this test's backend in the next
        // one.
        ApiClient::setBaseUrl(QString());
    }

    // An administrator of branch 1 opens the demo's list through its route and voids a
    // purchase; another purchase's detail reads.
    void listAndDetailOnTheDemo() {
        vok::test::FakeBackend backend;
        QVERIFY(backend.start());
        QCOMPARE(vok::devbackend::loadDemoBusiness(backend, QStringLiteral(VOK_DEV_FIXTURES_DIR)), QString());
        ApiClient::setBaseUrl(backend.baseUrl());
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        vok::test::RecordingNavigator nav;
        const Json permisos = Json::parse(R"([{"nombre":"compras.ver"},{"nombre":"compras.anular"}])");
        // The user's branch is what the list sends as its sucursal filter, checked below as "1".
        const Json user = {{"id", 1}, {"nombre", "Ana"}, {"sucursal_id", 1},
                           {"roles", Json::array({{{"nombre", "Admin"}, {"permisos", permisos}}})}};
        // Put in place after the demo is loaded, so that these replies are the ones the login
        // gets.
        backend.replaceJson(QStringLiteral("POST"), QStringLiteral("/api/login"), {{"token", "tok"}, {"user", user}});
        backend.replaceJson(QStringLiteral("GET"), QStringLiteral("/api/auth/context"), Json::object());
        auto auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl() + QStringLiteral("/api")));
        QCoro::waitFor(auth->login(QStringLiteral("ana"), QStringLiteral("x")));
        AuthSessionView<AuthService> view(*auth);
        AppContext app;
        app.session = auth.get();
        app.sessionView = &view;
        {
            Router router(buildRouteTable(), app, comprasNoRedirect);
            QCoro::waitFor(router.navigate(QStringLiteral("/compras")));
            QWidget* page = router.currentPage();
            QVERIFY(page);
            auto* list = page->findChild<ComprasScreen*>();
            QVERIFY(list);
            QTRY_COMPARE(list->model()->rowCount(), 2);  // the two purchases of branch 1, newest first
            // Of the demo's three purchases, branch 1 has 3 and 1, so row 0 is number 3 and row 1
            // is number 1, the one voided below.
            QCOMPARE(list->model()->textAt(0, 0), QStringLiteral("3"));
            QCOMPARE(backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/compras")).first().queryValue(
                         QStringLiteral("sucursal")),
                     QStringLiteral("1"));
            QTRY_VERIFY(list->sucursalCombo()->count() > 1);
            // The navigator is a process-wide pointer to a local object, so it is set back to null
            // before nav goes out of scope.
            Navigator::setInstance(&nav);
            list->_showAnularModal(1, QStringLiteral("Distribuidora Centroamericana"));
            QTRY_VERIFY(list->anularDialog());
            // Made before the click, so that the signal cannot be missed.
            QSignalSpy done(list, &ComprasScreen::anulacionDone);
            list->anularDialog()->confirmarButton()->click();
            QVERIFY(done.wait(5000));
            QVERIFY(ComprasScreen::anulada(list->model()->rowAt(1)));
            Navigator::setInstance(nullptr);
        }
        {
            HttpClient client(backend.baseUrl() + QStringLiteral("/api"));
            ComprasService compras(client);
            // Purchase 2 belongs to another branch, which is why the list above does not hold it.
            // The screen is declared after the service and client it uses, so it is destroyed
            // before them.
            VerCompraScreen ver(compras, view, 2);
            QTRY_VERIFY(ver.compra().has_value());
            QCOMPARE(ver.rowValue(QStringLiteral("Total")), QStringLiteral("640.00"));
            QCOMPARE(ver.rowValue(QStringLiteral("Sucursal")), QStringLiteral("Sucursal San Pedro Sula"));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ApiClient::setBaseUrl(QString());
    }

    void closedWhileLoadingIsHarmless() {
        stock_test::Fixture f;
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/compras/proveedores"), Json::array());
        // The supplier reply takes 200 ms: the screen is deleted after about 30 ms, with the load
        // still under way, and the 400 ms wait afterwards outlasts the reply.
        f.backend.setDelay(QStringLiteral("GET"), QStringLiteral("/api/compras/proveedores"), 200);
        f.open();
        ComprasService compras(*f.client);
        auto* screen = new CrearCompraScreen(compras, f.screen);
        screen->show();
        QTest::qWait(30);
        // Deleted directly instead of with deleteLater(), so it is gone before the event loop runs
        // again.
        delete screen;
        QTest::qWait(400);
        // A reply that arrives for a closed screen must not raise a toast either.
        QVERIFY(f.toasts->seen.isEmpty());
    }
};
VOK_TEST(DemoComprasTest)

#include "demo_compras_tests.moc"
