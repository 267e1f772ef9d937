/*
 * Sets up what the expense tests share: JSON for a login user and an expense row, and a fixture
 * joining a fake backend, a signed-in session, an HTTP client with its service, a recording
 * navigator and a window. The constructor starts the backend first, because the sign-in and the
 * client both need it running. A test then scripts replies on `backend` and calls open() with its
 * screen; `window`, `host` and `toasts` stay null until then. The requests that follow are read
 * back through gets().
 */
#pragma once

#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "router/auth_session_view.h"
#include "core/navigator.h"
#include "services/gastos_service.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "support/signed_in_auth.h"
#include "support/toast_recorder.h"
#include "shell/toast_host.h"

// The user record a login hands back: one role ("Admin" or another) granting `keys`,
// with or without a branch.
inline Json gastosUsuario(const QStringList& keys, bool admin = false, std::optional<int> sucursal = std::nullopt) {
    Json permisos = Json::array();
    for (const QString& k : keys) permisos.push_back({{"nombre", k.toStdString()}});
    Json u = {{"id", 9}, {"nombre", "Ana"},
              {"roles", Json::array({{{"nombre", admin ? "Admin" : "Cajero"}, {"permisos", permisos}}})}};
    if (sucursal) u["sucursal_id"] = *sucursal;
    return u;
}

inline Json gastoFila(int id, const char* descripcion = "Luz") {
    return {{"id", id},
            {"fecha", "2024-05-01T23:30:00Z"},
            {"descripcion", descripcion},
            {"monto", 1500.5},
            {"metodo_pago", "Efectivo"},
            {"proveedor", {{"id", 2}, {"nombre", "ENEE"}, {"categoria", "Servicios"}}},
            {"sucursal", {{"id", 3}, {"nombre", "Centro"}}}};
}

// A signed-in session, the expenses client on the fake backend (paths as written), the
// recording navigator, and a window with a toast host for the screen.
struct GastosFixture {
    vok::test::FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<AuthSessionView<AuthService>> session;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<GastosService> service;
    vok::test::RecordingNavigator nav;
    std::unique_ptr<QWidget> window;
    // Owned by `window` through its Qt parent, so it dangles once the window is reset.
    ToastHost* host = nullptr;
    std::unique_ptr<vok::test::ToastLog> toasts;

    explicit GastosFixture(const Json& user) {
        backend.start();
        backend.setApiPrefix(QString());
        auth = vok::test::signedInAuthAs(backend, user);
        session = std::make_unique<AuthSessionView<AuthService>>(*auth);
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<GastosService>(*http);
        // Drops whatever was recorded so far, so request counts in the tests start at the screen's
        // own traffic.
        backend.clearRequests();
        Navigator::setInstance(&nav);
    }
    ~GastosFixture() {
        // The log goes before the window that owns its host. Deferred deletes are then sent
        // explicitly, since processEvents() alone may leave them pending, and the navigator is
        // unset last so late events still find it.
        toasts.reset();
        window.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        Navigator::setInstance(nullptr);
    }
    void open(QWidget* screen, int width = 1000, int height = 700) {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Reparents the screen to the window, which from here on deletes it.
        layout->addWidget(screen);
        host = new ToastHost(window.get());
        toasts = std::make_unique<vok::test::ToastLog>(host);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QList<vok::test::RecordedRequest> gets(const QString& path) const {
        return backend.requestsTo(QStringLiteral("GET"), path);
    }
};
