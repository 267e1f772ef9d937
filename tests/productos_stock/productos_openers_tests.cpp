/*
 * Checks how the product list opens its stock dialogs and how the route table builds the movements
 * page. ListFixture signs in a user through a fake backend, shows a real ProductosScreen with one
 * product and waits until the list has been requested. The tests then trigger row actions by name
 * and watch the resulting dialog and requests. Because the opener waits for its dialog, the list
 * can be destroyed in between, and that case is tested from the table and from a card. The fixture
 * sets the global secret store and navigator, so its setup and teardown order matters.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include "router/route.h"
#include "router/route_table.h"
#include "screens/productos/stock/movimientos_producto_screen.h"
#include "screens/productos/stock/produce_product_dialog.h"
#include "screens/productos/lista/productos_screen.h"
#include "screens/productos/stock/transfer_stock_dialog.h"
#include "core/auth_service.h"
#include "core/secret_store.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "stock_test_support.h"

using vok::test::FakeBackend;

namespace {

const QString kOpenersGet = QStringLiteral("GET");

// The product list, signed in with every product permission, in a window with a toast host.
struct ListFixture {
    // Destroyed in reverse order of declaration: the window and its screen go before the
    // AuthService they use, and the backend goes last.
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<QWidget> window;
    ProductosScreen* screen = nullptr;
    stock_test::RecordingNavigator nav;

    // The width decides whether the list shows as a table or as cards. Replies are registered
    // before login and before the screen is built, since both send requests.
    explicit ListFixture(int width = 1200) {
        backend.start();
        // Without a prefix the routes are registered and counted as "/productos" rather than
        // "/api/productos".
        backend.setApiPrefix(QString());
        // An in-memory store is put in place before AuthService is created, so login does not
        // touch the system's own secret storage.
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        Json permisos = Json::array();
        // Permissions reach the session through the login reply, nested in a role, so the test
        // user gets them the same way as a signed-in user does.
        for (const char* k : {"productos.ver", "productos.editar", "transferencias.crear"}) permisos.push_back({{"nombre", k}});
        const Json user = {{"id", 1}, {"nombre", "Ana"},
                           {"roles", Json::array({{{"nombre", "Admin"}, {"permisos", permisos}}})}};
        backend.onJson("POST", "/login", {{"token", "tok"}, {"user", user}});
        backend.onJson(kOpenersGet, "/auth/context", Json::object());
        backend.onJson(kOpenersGet, "/empresa", {{"empresa", {{"actividad_economica", "Restaurante"}}}});
        // Two branches, one of them the product's own (3), leave exactly one possible destination
        // for a transfer.
        backend.onJson(kOpenersGet, "/productos/foraneas",
                       {{"sucursales", Json::array({{{"id", 3}, {"nombre", "Centro"}}, {{"id", 4}, {"nombre", "Norte"}}})},
                        {"categorias", Json::array()},
                        {"marcas", Json::array()}});
        backend.onJson(kOpenersGet, "/productos", {{"data", Json::array({row()})},
                                            {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 1}}}});
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        // Login has to finish before the screen is built, so the screen finds a session that
        // already has its permissions.
        vok::test::wait(auth->login("ana", "x"));
        // The navigator is global and points at a member of this fixture, so the destructor must
        // take it back.
        Navigator::setInstance(&nav);
        window = std::make_unique<QWidget>();
        window->resize(width, 700);
        auto* layout = new QVBoxLayout(window.get());
        screen = new ProductosScreen(new HttpClient(backend.baseUrl()), *auth, false, QUrlQuery());
        layout->addWidget(screen);
        new ToastHost(window.get());
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        (void)QTest::qWaitFor([&] { return !backend.requestsTo(kOpenersGet, "/productos").isEmpty(); });
    }
    ~ListFixture() {
        // The window goes first, while the navigator and the session are still valid. Deleting it
        // can leave posted events and deferred deletions, which are run here so that nothing from
        // this test fires in the next one. DeferredDelete events need their own call, because a
        // plain sendPostedEvents() outside the event loop can leave them waiting.
        window.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        Navigator::setInstance(nullptr);
    }
    // Serves both as the listed product and as the argument of runAction, so the action runs on
    // the same data the list shows. It has stock, a branch and the producible flag, which lets
    // both transfer and production open.
    static Json row() {
        return {{"id", 7}, {"nombre", "Café"}, {"sucursal_id", 3}, {"existencias", 10}, {"tipo", "Estandar"},
                {"producible", true}};
    }
    int listLoads() const { return int(backend.requestsTo(kOpenersGet, "/productos").size()); }
};

}  // namespace

class ProductosListOpenersTest : public QObject {
    Q_OBJECT
private slots:
    void transferFromTheTableReloadsThePage() {
        ListFixture f;
        QTRY_VERIFY(!f.screen->state().loading);
        backendTransfer(f.backend);
        // Taken just before the action, because the list has already loaded once and the test is
        // about the load that follows.
        const int before = f.listLoads();
        f.screen->runAction(ListFixture::row(), QStringLiteral("Transferir"), false);
        auto* dialog = stock_test::openDialog<TransferStockDialog>(f.screen);
        QVERIFY(dialog);
        // Of the branches 3 and 4 the product's own branch 3 is left out.
        QCOMPARE(dialog->destinoCombo()->count(), 1);
        dialog->destinoCombo()->setCurrentIndex(0);
        dialog->cantidadEdit()->setText(QStringLiteral("2"));
        dialog->transferirButton()->click();
        // The reload is the last step of the flow, so once it is seen the POST has been made and
        // can be counted.
        QTRY_VERIFY(f.listLoads() > before);
        QCOMPARE(f.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/productos/transferir")).size(), 1);
    }

    // The list's openers resume after their dialog; the list may be gone by then.
    void listClosedWithTheDialogOpen_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("fromCard");
        QTest::newRow("transfer from the table") << "Transferir" << false;
        QTest::newRow("transfer from a card") << "Transferir" << true;
        QTest::newRow("production") << "Producir" << false;
    }
    void listClosedWithTheDialogOpen() {
        QFETCH(QString, action);
        QFETCH(bool, fromCard);
        // A narrow window makes the list show its cards, so the action starts from the layout that
        // fromCard names.
        ListFixture f(fromCard ? 700 : 1200);  // the cards show below 800 px
        QTRY_VERIFY(!f.screen->state().loading);
        if (fromCard) QTRY_VERIFY(f.screen->cardsArea()->isVisible());
        f.screen->runAction(ListFixture::row(), action, fromCard);
        // Typed as QDialog because the rows open different dialog classes. The QPointer turns null
        // when the dialog is deleted with the list.
        QPointer<QDialog> dialog;
        // The assignment sits inside the condition so that the search is repeated on each try
        // until the dialog exists and is visible.
        QTRY_VERIFY((dialog = f.screen->findChild<QDialog*>()) && dialog->isVisible());
        // Deletes the list while its opener is still waiting for the dialog. The events sent next
        // let the opener resume, and it must not use the list any more.
        f.window.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!dialog);
    }

    void movementsRouteBuildsTheScreen() {
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        // Nothing is expected to listen on this loopback port, so the page is built without a
        // backend and its load cannot succeed.
        AuthService auth(new HttpClient(QStringLiteral("http://127.0.0.1:1")));
        AppContext app;
        app.session = &auth;
        const std::vector<RouteDef> routes = productosRoutes();
        const auto row = std::find_if(routes.begin(), routes.end(),
                                      [](const RouteDef& r) { return r.pattern == QLatin1String("/productos/:id/movimientos"); });
        QVERIFY(row != routes.end());
        RouteState state;
        // No router runs here, so the pattern and the id parameter it would supply are filled in
        // by hand.
        state.location = RouteLocation::parse(QStringLiteral("/productos/7/movimientos"));
        state.pattern = row->pattern;
        state.params.insert(QStringLiteral("id"), QStringLiteral("7"));
        std::unique_ptr<QWidget> page;
        {
            // The context lives just for this block. It is attached to the page before it ends,
            // and the page must go on working without the local object.
            PageContext context(state, app);
            page.reset(row->builder(context));
            context.attachTo(page.get());
        }
        // Inside the shell when there is a session.
        auto* screen = qobject_cast<MovimientosProductoScreen*>(page.get());
        // The builder may return the screen itself or a wrapper around it; the search covers the
        // wrapper.
        if (!screen) screen = page->findChild<MovimientosProductoScreen*>();
        QVERIFY(screen);
        QCOMPARE(screen->productoId(), 7);
        page.reset();  // closing the page mid-load is harmless
        QCoreApplication::processEvents();
    }

private:
    static void backendTransfer(FakeBackend& backend) {
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/productos/transferir"), {{"ok", true}});
    }
};

// Registered after the class is complete; the .moc include that follows supplies the code Q_OBJECT
// needs in a .cpp file.
VOK_TEST(ProductosListOpenersTest)
#include "productos_openers_tests.moc"
