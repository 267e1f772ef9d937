// The route of the product detail page builds the page with the path's id and the
// list's query, on a session client of its own.
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include "router/route_table.h"
#include "router/router.h"
#include "core/session_view.h"
#include "screens/productos/detalle/ver_producto_screen.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"

using vok::test::FakeBackend;

namespace {

// Grants one permission key, productos.ver, with a token but no role, so the navigation below has
// to succeed on that permission alone.
struct Session : SessionView {
    bool hasToken() const override { return true; }
    bool hasPermission(const QString& key) const override { return key == QLatin1String("productos.ver"); }
    bool hasRole() const override { return false; }
    bool isMasterTenantAdmin() const override { return false; }
};

// Yields no target, so the router stays on the location it was given.
QCoro::Task<std::optional<QString>> noRedirect(const RouteState&) { co_return std::nullopt; }

}  // namespace

class VerProductoRouteTest : public QObject {
    Q_OBJECT
private slots:
    void routeBuildsThePageWithTheListQuery() {
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/:id"), {{"id", 12}, {"nombre", "Te"}});
        ApiClient::setBaseUrl(backend.baseUrl());
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        AuthService auth(new HttpClient(backend.baseUrl()));
        Session session;
        AppContext app;
        app.session = &auth;
        app.sessionView = &session;
        {
            // The inner scope ends the router first. Pages it releases with deleteLater are then
            // flushed below, while the session, the service and the backend still exist.
            Router router(buildRouteTable(), app, noRedirect);
            QCoro::waitFor(router.navigate(
                QStringLiteral("/productos/ver/12?page=2&busqueda=t%C3%A9&sucursal=3&origen=consulta-global")));
            QWidget* page = router.currentPage();
            QVERIFY(page);
            auto* screen = qobject_cast<VerProductoScreen*>(page);
            // The route may return the screen itself or a widget that wraps it, so both are tried.
            if (!screen) screen = page->findChild<VerProductoScreen*>();
            QVERIFY(screen);
            QCOMPARE(screen->productoId(), 12);
            // The raw location is compared here, so the é must stay encoded. The branch is gone
            // because the origin is the global list.
            QCOMPARE(screen->caminoDeVuelta(), QStringLiteral("/productos/consulta-global?page=2&busqueda=t%C3%A9"));
            QTRY_VERIFY(!screen->state().loading);
            QCOMPARE(screen->nombreLabel()->text(), QStringLiteral("Te"));
            // The path's 12 must also reach the backend, not just the getter.
            QVERIFY(!backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/productos/12")).isEmpty());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The base address is static and would otherwise outlast this backend.
        ApiClient::setBaseUrl(QString());
    }
};
VOK_TEST(VerProductoRouteTest)

#include "ver_producto_route_tests.moc"
