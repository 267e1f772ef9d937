// The ingredient routes build their screens on one session client with both services.
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "router/auth_session_view.h"
#include "router/route_table.h"
#include "router/router.h"
#include "screens/ingredientes/crear_ingrediente_screen.h"
#include "screens/ingredientes/editar_ingrediente_screen.h"
#include "screens/ingredientes/ingredientes_screen.h"
#include "screens/ingredientes/movimientos_ingrediente_screen.h"
#include "screens/ingredientes/ver_ingrediente_screen.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"

using vok::test::FakeBackend;

namespace {

// Runs the application's route table through a router signed in against a fake backend, and finds
// out which screen a path yields and what that screen requests. The login comes first, its service
// and session view go into the AppContext, navigate() builds the page and screenIn() picks the
// screen out of it. The redirect hook here answers nullopt, so no path is diverted. The API base
// URL is static state: each test sets it at the start and empties it at the end.
QCoro::Task<std::optional<QString>> ingredientesNoRedirect(const RouteState&) { co_return std::nullopt; }

// An administrator of branch 3 holding the ingredient keys, signed in against `backend`.
std::unique_ptr<AuthService> adminDeSucursal3(FakeBackend& backend) {
    // The store is a static instance, so the memory one is put in place before the service exists
    // and the login runs.
    SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    const Json user = {{"id", 1},
                       {"nombre", "Ana"},
                       {"sucursal_id", 3},
                       {"roles", Json::array({{{"nombre", "Admin"},
                                               {"permisos", Json::array({{{"nombre", "ingredientes.ver"}},
                                                                         {{"nombre", "ingredientes.crear"}},
                                                                         {{"nombre", "ingredientes.editar"}}})}}})}};
    // Registered before the login below, which needs this reply. "tok" is the token the tests
    // later expect as "Bearer tok".
    backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), {{"token", "tok"}, {"user", user}});
    backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/auth/context"), Json::object());
    auto auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl() + QStringLiteral("/api")));
    // waitFor runs the event loop until the login has ended, so callers get a service that has
    // already signed in.
    QCoro::waitFor(auth->login(QStringLiteral("ana"), QStringLiteral("x")));
    return auth;
}

// The router's page may be the screen itself or a widget that holds it; both are accepted. Gives
// null for a null page or when no such screen is inside, which is how the tests recognise the
// error page.
template <class Screen>
Screen* screenIn(QWidget* page) {
    if (!page) return nullptr;
    if (auto* s = qobject_cast<Screen*>(page)) return s;
    return page->findChild<Screen*>();
}

}  // namespace

class IngredientesRoutesTest : public QObject {
    Q_OBJECT
private slots:
    // Takes one router through list, detail, movements and a bad id in turn, so the screens are
    // also built one after another on the same session.
    void listAndDetailRoutes() {
        FakeBackend backend;
        QVERIFY(backend.start());
        ApiClient::setBaseUrl(backend.baseUrl());
        auto auth = adminDeSucursal3(backend);
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ingredientes"),
                       {{"data", Json::array()}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 0}}}});
        // The ":id" pattern serves the detail read of ingredient 12.
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/:id"), {{"id", 12}, {"nombre", "Masa"}});
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/foraneas"),
                       {{"sucursales", Json::array()}, {"marcas", Json::array()}});
        // Refers to the service, and the context points at both, so they are declared before the
        // router and outlive it.
        AuthSessionView<AuthService> view(*auth);
        AppContext app;
        app.session = auth.get();
        app.sessionView = &view;
        {
            // Lives in its own block so that it is destroyed before the session view, the service
            // and the backend.
            Router router(buildRouteTable(), app, ingredientesNoRedirect);
            // Forgets the login's requests, leaving only what the routes ask for.
            backend.clearRequests();
            QCoro::waitFor(router.navigate(QStringLiteral("/ingredientes")));
            auto* list = screenIn<IngredientesScreen>(router.currentPage());
            QVERIFY(list);
            QTRY_VERIFY(!list->state().loading);
            const auto lists = backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/ingredientes"));
            // Exactly one read: building the page through the route must not load the list twice.
            QCOMPARE(lists.size(), 1);
            // The signed-in administrator belongs to branch 3, and the route hands that branch to
            // the screen as its first filter.
            QCOMPARE(lists.first().rawQuery, QStringLiteral("page=1&sucursal=3&per_page=20"));
            QCOMPARE(lists.first().header("authorization"), QByteArray("Bearer tok"));
            // Polled, because the branch read is separate from the list read and may reach the
            // backend after the list has finished loading.
            QTRY_COMPARE(backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/productos/foraneas")).size(), 1);

            QCoro::waitFor(router.navigate(QStringLiteral("/ingredientes/ver/12")));
            auto* ver = screenIn<VerIngredienteScreen>(router.currentPage());
            QVERIFY(ver);
            QTRY_VERIFY(!ver->state().loading);
            QCOMPARE(ver->state().ingrediente.value("nombre", std::string()), std::string("Masa"));

            backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/12/movimientos"),
                           {{"ingrediente", {{"nombre", "Masa"}}}, {"data", Json::array()}});
            QCoro::waitFor(router.navigate(QStringLiteral("/ingredientes/12/movimientos")));
            auto* movs = screenIn<MovimientosIngredienteScreen>(router.currentPage());
            QVERIFY(movs);
            // The id comes out of the middle of the path, "/ingredientes/12/movimientos".
            QCOMPARE(movs->ingredienteId(), 12);
            QTRY_VERIFY(!movs->state().loading);
            const auto reads = backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/12/movimientos"));
            QCOMPARE(reads.size(), 1);
            QCOMPARE(reads.first().header("authorization"), QByteArray("Bearer tok"));
            QCOMPARE(movs->nombreLabel()->text(), QStringLiteral("Masa"));

            // An id that is no integer gets the router's error page, not a screen.
            QCoro::waitFor(router.navigate(QStringLiteral("/ingredientes/abc/movimientos")));
            QVERIFY(!screenIn<MovimientosIngredienteScreen>(router.currentPage()));
        }
        // Objects released with deleteLater() wait for an event loop. Their delete events are sent
        // here by hand, while the backend, the service and the view still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ApiClient::setBaseUrl(QString());
    }

    // Pairs each path with the form it must give. A bad "duplicar" value falls back to the blank
    // form, while a bad id in the path itself, such as "1.5", gives no form at all.
    void formRoutes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("screen");  // "crear", "duplicar", "editar" or "" for the error page
        QTest::newRow("new") << QStringLiteral("/ingredientes/nuevo") << QStringLiteral("crear");
        QTest::newRow("copy") << QStringLiteral("/ingredientes/nuevo?duplicar=12") << QStringLiteral("duplicar");
        QTest::newRow("copy id not a number") << QStringLiteral("/ingredientes/nuevo?duplicar=x") << QStringLiteral("crear");
        QTest::newRow("edit") << QStringLiteral("/ingredientes/editar/12") << QStringLiteral("editar");
        QTest::newRow("edit id not a number") << QStringLiteral("/ingredientes/editar/1.5") << QString();
    }
    void formRoutes() {
        QFETCH(QString, path);
        QFETCH(QString, screen);
        FakeBackend backend;
        QVERIFY(backend.start());
        ApiClient::setBaseUrl(backend.baseUrl());
        auto auth = adminDeSucursal3(backend);
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/:id"),
                       {{"id", 12}, {"nombre", "Masa"}, {"tipo", "Simple"}});
        // This path would fit the ":id" pattern too, so it gets a reply of its own: a list of
        // units instead of an ingredient.
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/unidades"), Json::array());
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/foraneas"),
                       {{"sucursales", Json::array()}, {"marcas", Json::array()}});
        AuthSessionView<AuthService> view(*auth);
        AppContext app;
        app.session = auth.get();
        app.sessionView = &view;
        {
            Router router(buildRouteTable(), app, ingredientesNoRedirect);
            backend.clearRequests();
            QCoro::waitFor(router.navigate(path));
            auto* crear = screenIn<CrearIngredienteScreen>(router.currentPage());
            auto* editar = screenIn<EditarIngredienteScreen>(router.currentPage());
            // A copy is made in the same screen as a new ingredient. The two cases differ only in
            // the read of ingredient 12 checked next.
            QCOMPARE(crear != nullptr, screen == QLatin1String("crear") || screen == QLatin1String("duplicar"));
            QCOMPARE(editar != nullptr, screen == QLatin1String("editar"));
            if (screen == QLatin1String("duplicar") || screen == QLatin1String("editar")) {
                // Copying and editing both start from the stored ingredient, read once and with
                // the session's token.
                QTRY_COMPARE(backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/12")).size(), 1);
                const auto read = backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/12")).first();
                QCOMPARE(read.header("authorization"), QByteArray("Bearer tok"));
            }
            // The form has to be idle before the router and its page are torn down.
            if (crear) QTRY_VERIFY(!crear->state().saving);
            if (editar) QTRY_VERIFY(!editar->state().busy);
            // The blank form has no source ingredient, so neither "/ingredientes/nuevo" nor
            // "duplicar=x" may read one.
            if (screen == QLatin1String("crear"))
                QVERIFY(backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/12")).isEmpty());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ApiClient::setBaseUrl(QString());
    }
};

VOK_TEST(IngredientesRoutesTest)
#include "ingredientes_routes_tests.moc"
