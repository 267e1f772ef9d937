// The ingredient routes build their screens on one session client with both services.
#include <QCoreApplication>
#include <QTest>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "router/auth_session_view.h"
#include "router/route_table.h"
#include "router/router.h"
#include "screens/ingredientes/ingredientes_screen.h"
#include "screens/ingredientes/ver_ingrediente_screen.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"

using vok::test::FakeBackend;

namespace {

QCoro::Task<std::optional<QString>> ingredientesNoRedirect(const RouteState&) { co_return std::nullopt; }

// An administrator of branch 3 holding the ingredient keys, signed in against `backend`.
std::unique_ptr<AuthService> adminDeSucursal3(FakeBackend& backend) {
    SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    const Json user = {{"id", 1},
                       {"nombre", "Ana"},
                       {"sucursal_id", 3},
                       {"roles", Json::array({{{"nombre", "Admin"},
                                               {"permisos", Json::array({{{"nombre", "ingredientes.ver"}}})}}})}};
    backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), {{"token", "tok"}, {"user", user}});
    backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/auth/context"), Json::object());
    auto auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl() + QStringLiteral("/api")));
    QCoro::waitFor(auth->login(QStringLiteral("ana"), QStringLiteral("x")));
    return auth;
}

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
    void listAndDetailRoutes() {
        FakeBackend backend;
        QVERIFY(backend.start());
        ApiClient::setBaseUrl(backend.baseUrl());
        auto auth = adminDeSucursal3(backend);
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ingredientes"),
                       {{"data", Json::array()}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 0}}}});
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/:id"), {{"id", 12}, {"nombre", "Masa"}});
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/productos/foraneas"),
                       {{"sucursales", Json::array()}, {"marcas", Json::array()}});
        AuthSessionView<AuthService> view(*auth);
        AppContext app;
        app.session = auth.get();
        app.sessionView = &view;
        {
            Router router(buildRouteTable(), app, ingredientesNoRedirect);
            backend.clearRequests();
            QCoro::waitFor(router.navigate(QStringLiteral("/ingredientes")));
            auto* list = screenIn<IngredientesScreen>(router.currentPage());
            QVERIFY(list);
            QTRY_VERIFY(!list->state().loading);
            const auto lists = backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/ingredientes"));
            QCOMPARE(lists.size(), 1);
            QCOMPARE(lists.first().rawQuery, QStringLiteral("page=1&sucursal=3&per_page=20"));
            QCOMPARE(lists.first().header("authorization"), QByteArray("Bearer tok"));
            QTRY_COMPARE(backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/productos/foraneas")).size(), 1);

            QCoro::waitFor(router.navigate(QStringLiteral("/ingredientes/ver/12")));
            auto* ver = screenIn<VerIngredienteScreen>(router.currentPage());
            QVERIFY(ver);
            QTRY_VERIFY(!ver->state().loading);
            QCOMPARE(ver->state().ingrediente.value("nombre", std::string()), std::string("Masa"));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ApiClient::setBaseUrl(QString());
    }
};

VOK_TEST(IngredientesRoutesTest)
#include "ingredientes_routes_tests.moc"
