/*
 * Gives a shell test a clean, signed-out application around a fake backend. Env's constructor
 * resets the stores, starts the server, points the API client at it and publishes the session,
 * theme and notifications through AppServices; its destructor takes all of that back. A test adds
 * its routes, calls signIn() if it needs a user, and then show() with the widget under test. The
 * instances are process-wide, so only one Env may live at a time.
 */
#pragma once

#include <memory>

#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "app_services.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "services/ntfy_notification_service.h"
#include "core/preferences_store.h"
#include "core/secret_store.h"
#include "core/toast_service.h"
#include "support/recording_navigator.h"
#include "support/backend/fake_backend.h"
#include "support/wait_task.h"
#include "theme_notifier.h"
#include "core/navigator.h"
#include "shell/toast_host.h"

namespace shelltest {

using vok::test::RecordingNavigator;

// Turns {"ventas.ver"} into [{"nombre": "ventas.ver"}], the form in which a role lists its
// permissions.
inline Json permisos(const QStringList& keys) {
    Json out = Json::array();
    for (const QString& k : keys) out.push_back({{"nombre", k.toStdString()}});
    return out;
}

// Builds a user with exactly one role, which carries all the given permissions.
inline Json userWith(const QStringList& keys, const std::string& role = "Cajero", const std::string& name = "Ana") {
    return {{"id", 1}, {"nombre", name}, {"roles", Json::array({{{"nombre", role}, {"permisos", permisos(keys)}}})}};
}

// A fresh PC (preferences, secrets), the fake backend as the build's base address, the
// app-wide session, theme and notification client, and a window with a message bar.
struct Env {
    vok::test::FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<ThemeNotifier> theme;
    std::unique_ptr<NtfyNotificationService> notifications;
    std::unique_ptr<QWidget> window;
    ToastHost* toasts = nullptr;
    RecordingNavigator nav;

    Env() {
        PreferencesStore::instance().clear();
        PreferencesStore::instance().sync();
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        // The base address contains the port, which is known only once the server listens.
        backend.start();
        ApiClient::setBaseUrl(backend.baseUrl());
        backend.onJson("GET", "/api/auth/context", Json::object());
        backend.onJson("POST", "/api/logout", Json::object());
        backend.onJson("GET", "/api/notifications/ntfy/config", {{"enabled", false}});
        auth = std::make_unique<AuthService>();
        // The client is built from the service it is then handed to, so the service has to exist
        // first.
        auth->setClient(ApiClient::create(*auth));
        theme = std::make_unique<ThemeNotifier>();
        notifications = std::make_unique<NtfyNotificationService>(*auth);
        auto& s = AppServices::instance();
        s.auth = auth.get();
        s.theme = theme.get();
        s.notifications = notifications.get();
        Navigator::setInstance(&nav);
        window = std::make_unique<QWidget>();
        window->resize(1100, 760);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        toasts = new ToastHost(window.get());
        ToastService::attachGlobalHost(toasts);
    }
    // Widgets go first, while the services they refer to still exist. The global pointers are
    // cleared before their targets, and auth outlives the notification service that was built on
    // it.
    ~Env() {
        window.reset();
        ToastService::attachGlobalHost(nullptr);
        Navigator::setInstance(nullptr);
        AppServices::instance() = AppServices{};
        notifications.reset();
        theme.reset();
        auth.reset();
        ApiClient::setBaseUrl(QString());
    }

    // Logs in through the real service and then forgets the requests made so far, so a test counts
    // only its own.
    void signIn(const Json& user, const QString& tenant = QStringLiteral("acme")) {
        PreferencesStore::instance().setString(QStringLiteral("tenant_id"), tenant);
        backend.onJson("POST", "/api/login", {{"token", "tok"}, {"user", user}});
        vok::test::wait(auth->login(QStringLiteral("ana"), QStringLiteral("x")));
        backend.clearRequests();
    }

    // The window's layout takes over the widget as a child. Returns null when the window isn't
    // exposed in time, so callers can check the result.
    template <class W>
    W* show(W* widget) {
        window->layout()->addWidget(widget);
        window->show();
        // The page was added after the message bar and would otherwise cover it.
        toasts->raise();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        return widget;
    }

    QString toast() const { return toasts->currentText(); }
};

}  // namespace shelltest
