#pragma once

#include <memory>

#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "support/backend/fake_backend.h"
#include "support/wait_task.h"

namespace vok::test {

// A session signed in against the fake backend (no "/api" prefix) as `user`, the user
// record the login hands back.
inline std::unique_ptr<AuthService> signedInAuthAs(FakeBackend& backend, const Json& user) {
    SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    backend.onJson(QStringLiteral("POST"), QStringLiteral("/login"), {{"token", "tok"}, {"user", user}});
    backend.onJson(QStringLiteral("GET"), QStringLiteral("/auth/context"), Json::object());
    auto auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
    // A login that throws fails the test at once instead of leaving it waiting.
    vok::test::wait(auth->login(QStringLiteral("ana"), QStringLiteral("x")));
    return auth;
}

// A session signed in against the fake backend (no "/api" prefix) whose one role
// grants exactly `keys`.
inline std::unique_ptr<AuthService> signedInAuth(FakeBackend& backend, const QStringList& keys) {
    Json permisos = Json::array();
    for (const QString& k : keys) permisos.push_back({{"nombre", k.toStdString()}});
    const Json user = {{"id", 1}, {"nombre", "Ana"},
                       {"roles", Json::array({{{"nombre", "Cajero"}, {"permisos", permisos}}})}};
    return signedInAuthAs(backend, user);
}

}  // namespace vok::test
