#pragma once

#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/navigator.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "support/signed_in_auth.h"
#include "support/toast_recorder.h"
#include "shell/toast_host.h"

namespace caja_test {

// The session user of the cash screens' tests: an "Admin" or a "Cajero" whose role holds
// `keys`, with an employee id and a branch when given.
inline Json usuario(bool admin, std::optional<int> empleado = std::nullopt, std::optional<int> sucursal = std::nullopt,
                    const QStringList& keys = {}) {
    Json permisos = Json::array();
    for (const QString& k : keys) permisos.push_back({{"nombre", k.toStdString()}});
    Json u = {{"id", 1}, {"nombre", "Ana"},
              {"roles", Json::array({{{"nombre", admin ? "Admin" : "Cajero"}, {"permisos", permisos}}})}};
    if (empleado) u["empleado_id"] = *empleado;
    if (sucursal) u["sucursal_id"] = *sucursal;
    return u;
}

// A session signed in on the fake backend (no "/api" prefix), a plain client for the
// services, the recording navigator, and a window with a toast host for the screen.
struct ScreenFixture {
    vok::test::FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<HttpClient> http;
    vok::test::RecordingNavigator nav;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<vok::test::ToastLog> toasts;

    explicit ScreenFixture(const Json& user) {
        backend.start();
        backend.setApiPrefix(QString());
        auth = vok::test::signedInAuthAs(backend, user);
        http = std::make_unique<HttpClient>(backend.baseUrl());
        Navigator::setInstance(&nav);
    }
    ~ScreenFixture() {
        close();
        Navigator::setInstance(nullptr);
    }
    // Closes the window and its screen (fixtures call it before their services go).
    void close() {
        toasts.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class Screen>
    Screen* show(Screen* screen, int width = 1200) {
        window = std::make_unique<QWidget>();
        window->resize(width, 700);
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(screen);
        toasts = std::make_unique<vok::test::ToastLog>(new ToastHost(window.get()));
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        return screen;
    }
    QStringList texts() const { return toasts ? toasts->texts() : QStringList(); }
};

}  // namespace caja_test
