#pragma once

#include <memory>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "services/ntfy_notification_service.h"
#include "support/backend/fake_backend.h"
#include "support/wait_task.h"

namespace vok::test {

// A session signed in on a fake backend whose notification settings are `config` (its
// `server_url`, when missing, the backend's own "/ntfy"), with the notification client
// following it and its pauses scaled.
struct NtfyRun {
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<NtfyNotificationService> service;

    // `poll` answers the polls of "/ntfy/…" (default: nothing new).
    explicit NtfyRun(Json config, Handler poll = {}, int idleMs = 50, int errorMs = 50, int marginMs = 5000) {
        backend.start();
        if (!poll)
            poll = [](const RecordedRequest&) { return FakeResponse::text(QByteArray(), 200, "application/x-ndjson"); };
        backend.on(QStringLiteral("GET"), QStringLiteral("/ntfy/*"), std::move(poll));
        ApiClient::setBaseUrl(backend.baseUrl());
        if (config.value("server_url", std::string()).empty())
            config["server_url"] = (backend.baseUrl() + "/ntfy").toStdString();
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config"), config);
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), {{"token", "tok"}, {"user", {{"nombre", "Ana"}}}});
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/logout"), {{"message", "ok"}});
        auth = std::make_unique<AuthService>();
        auth->setClient(ApiClient::create(*auth));
        service = std::make_unique<NtfyNotificationService>(*auth);
        service->setPausesForTests(idleMs, errorMs, marginMs);
        vok::test::wait(auth->login(QStringLiteral("a"), QStringLiteral("b")));
    }
    ~NtfyRun() {
        service.reset();
        auth.reset();
        ApiClient::setBaseUrl(QString());
    }
    QList<RecordedRequest> polls(const QString& path = QStringLiteral("/ntfy/t1/json")) const {
        return backend.requestsTo(QStringLiteral("GET"), path);
    }
};

}  // namespace vok::test
