// The route of a product's sales, through the real route table and a signed-in session.
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "router/auth_session_view.h"
#include "router/route_table.h"
#include "router/router.h"
#include "screens/productos/ventas/ventas_producto_screen.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"

using vok::test::FakeBackend;

namespace {

const QString kGet = QStringLiteral("GET");

// A session signed in through the real login, with the router on top. The order of the members
// matters: they are destroyed from last to first, so the router and the context go before the view
// and the service they point to, and the backend goes last.
struct SignedIn {
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<AuthSessionView<AuthService>> view;
    AppContext app;
    std::unique_ptr<Router> router;

    // `keys` are the permission names of the user's one role; they arrive in the login reply, as
    // the route's redirect will later judge them.
    explicit SignedIn(const QStringList& keys) {
        backend.start();
        ApiClient::setBaseUrl(backend.baseUrl());
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        Json permisos = Json::array();
        for (const QString& k : keys) permisos.push_back({{"nombre", k.toStdString()}});
        const Json user = {{"id", 1}, {"nombre", "Ana"},
                           {"roles", Json::array({{{"nombre", "Cajero"}, {"permisos", permisos}}})}};
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/login"), {{"token", "tok"}, {"user", user}});
        backend.onJson(kGet, QStringLiteral("/auth/context"), Json::object());
        // The product and its sales are requested under /api, while the login and the context are
        // not, so the replies have to be registered at exactly these paths.
        backend.onJson(kGet, QStringLiteral("/api/productos/7"), {{"id", 7}, {"nombre", "Té verde"}});
        backend.onJson(kGet, QStringLiteral("/api/ventas/producto/7"),
                       {{"data", Json::array()}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 0}}}});
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        QCoro::waitFor(auth->login(QStringLiteral("ana"), QStringLiteral("x")));
        view = std::make_unique<AuthSessionView<AuthService>>(*auth);
        app.session = auth.get();
        app.sessionView = view.get();
        // The redirect keeps this raw pointer, so the view must outlive the router.
        const SessionView* v = view.get();
        router = std::make_unique<Router>(buildRouteTable(), app,
                                          [v](const RouteState& state) { return tourRedirect(v, state); });
    }
    ~SignedIn() {
        // Pages may be waiting for a deferred delete. They are destroyed here, while the service
        // and the view still exist. The base address is shared by the whole process and is cleared
        // for the next test.
        router.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ApiClient::setBaseUrl(QString());
    }
    QWidget* open(const QString& location) {
        QCoro::waitFor(router->navigate(location));
        return router->currentPage();
    }
};

// The route may deliver the screen itself or a page that wraps it.
VentasProductoScreen* screenIn(QWidget* page) {
    if (!page) return nullptr;
    if (auto* s = qobject_cast<VentasProductoScreen*>(page)) return s;
    return page->findChild<VentasProductoScreen*>();
}

}  // namespace

class VentasProductoRouteTest : public QObject {
    Q_OBJECT
private slots:
    void buildsTheScreenOnItsOwnSessionClient() {
        SignedIn s({QStringLiteral("ventas.ver")});
        VentasProductoScreen* screen = screenIn(s.open(QStringLiteral("/productos/7/ventas")));
        QVERIFY(screen);
        QCOMPARE(screen->productoId(), 7);
        // The product is read before its sales, so once the sales request is in, both lists read
        // below have an entry.
        QTRY_COMPARE(s.backend.requestsTo(kGet, QStringLiteral("/api/ventas/producto/7")).size(), 1);
        for (const QString& path : {QStringLiteral("/api/productos/7"), QStringLiteral("/api/ventas/producto/7")}) {
            const auto r = s.backend.requestsTo(kGet, path).first();
            // The token comes from the login reply, which shows that both requests used the
            // signed-in client.
            QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok"));
        }
        QTRY_COMPARE(screen->nombreLabel()->text(), QStringLiteral("Té verde"));
    }

    // Being allowed to see products is not enough: the redirect leads to "/" and the screen is not
    // built.
    void needsTheSalesPermission() {
        SignedIn s({QStringLiteral("productos.ver")});
        s.open(QStringLiteral("/productos/7/ventas"));
        QCOMPARE(s.router->currentLocation(), QStringLiteral("/"));
        QVERIFY(!screenIn(s.router->currentPage()));
    }
};

VOK_TEST(VentasProductoRouteTest)
#include "ventas_producto_route_tests.moc"
