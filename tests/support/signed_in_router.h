/*
 * Signs a session in against a fake backend and puts a router with the real route table over it.
 * The constructor works in a fixed order: backend, base URL, secret store, login, session view,
 * router. A test then calls open to navigate and screenIn to find the screen in the page it got.
 */
#pragma once

#include <memory>

#include <QCoreApplication>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "router/auth_session_view.h"
#include "router/route_table.h"
#include "router/router.h"
#include "support/backend/fake_backend.h"

namespace vok::test {

// The real route table over a session signed in against the fake backend (with the
// "/api" prefix, as the app's session clients send), whose one role grants `keys`.
struct SignedInRouter {
    // Members are destroyed in reverse order, so the view goes before the session it was built on,
    // and the backend goes last.
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<AuthSessionView<AuthService>> view;
    AppContext app;
    std::unique_ptr<Router> router;

    // Signed in as `user`, the user record the login hands back.
    struct AsUser {};
    explicit SignedInRouter(const QStringList& keys) : SignedInRouter(AsUser{}, userWith(keys)) {}
    SignedInRouter(AsUser, const Json& user) {
        backend.start();
        ApiClient::setBaseUrl(backend.baseUrl());
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/login"), {{"token", "tok"}, {"user", user}});
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/auth/context"), Json::object());
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        QCoro::waitFor(auth->login(QStringLiteral("ana"), QStringLiteral("x")));
        view = std::make_unique<AuthSessionView<AuthService>>(*auth);
        app.session = auth.get();
        app.sessionView = view.get();
        // The redirect lambda keeps this bare pointer, so the view must outlive the router.
        const SessionView* v = view.get();
        router = std::make_unique<Router>(buildRouteTable(), app,
                                          [v](const RouteState& state) { return tourRedirect(v, state); });
        // Forgets the sign-in requests, so that a test counts only those made after it.
        backend.clearRequests();
    }
    ~SignedInRouter() {
        // The router goes first, and the deletions it may have deferred run while the session and
        // its view still exist.
        router.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ApiClient::setBaseUrl(QString());
    }
    // Ana, whose one role `role` grants `keys`.
    static Json userWith(const QStringList& keys, const char* role = "Cajero") {
        // Starts as an array so that no keys give [] and not null; keys a and b give
        // [{"nombre":"a"},{"nombre":"b"}].
        Json permisos = Json::array();
        for (const QString& k : keys) permisos.push_back({{"nombre", k.toStdString()}});
        return {{"id", 1}, {"nombre", "Ana"}, {"roles", Json::array({{{"nombre", role}, {"permisos", permisos}}})}};
    }
    QWidget* open(const QString& location) {
        QCoro::waitFor(router->navigate(location));
        return router->currentPage();
    }
    template <class Screen>
    Screen* screenIn(QWidget* page) const {
        // A null page gives null, so the result of open can be passed straight in. The page itself
        // is tried first because findChild looks only at descendants.
        if (!page) return nullptr;
        if (auto* s = qobject_cast<Screen*>(page)) return s;
        return page->findChild<Screen*>();
    }
};

}  // namespace vok::test
