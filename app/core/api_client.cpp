/*
 * Builds the HTTP clients: both kinds pass through configured(), and the session kind then gets
 * its AuthInterceptor ahead of the logger. The base address is looked up at each create call, so
 * setBaseUrl() must run before the clients meant to use it are made.
 */
#include "core/api_client.h"

#include "core/auth_interceptor.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/tls_helper_io.h"
#include "vok/build_settings.h"

namespace {
// A static inside a function is built on first use, whatever the order in which other statics are
// set up.
QString& overrideUrl() {
    static QString url;
    return url;
}

HttpClient* configured(const QString& baseUrl, QObject* parent) {
    auto* client = new HttpClient(baseUrl, parent);
    client->setTimeouts(HttpClient::Timeouts{12000, 12000, 25000});
    client->setDefaultHeader("Accept", "application/json");
    return applyBundledRootCa(client);
}
}  // namespace

QString ApiClient::baseUrl() {
    if (!overrideUrl().isEmpty()) return overrideUrl();
    return QString::fromUtf8(vok::build::kApiBaseUrl);
}

void ApiClient::setBaseUrl(const QString& baseUrl) { overrideUrl() = baseUrl; }

HttpClient* ApiClient::create(AuthService& auth, QObject* parent) { return createWithBaseUrl(auth, baseUrl(), parent); }

HttpClient* ApiClient::createWithBaseUrl(AuthService& auth, const QString& base, QObject* parent) {
    HttpClient* client = configured(base, parent);
    // Gets the same base as the client, because it compares absolute addresses with it before
    // adding the token.
    client->addInterceptor(std::make_shared<AuthInterceptor>(auth, base));
    client->addInterceptor(std::make_shared<RequestLogger>());
    return client;
}

HttpClient* ApiClient::createPublic(QObject* parent) { return createPublicWithBaseUrl(baseUrl(), parent); }

HttpClient* ApiClient::createPublicWithBaseUrl(const QString& base, QObject* parent) {
    HttpClient* client = configured(base, parent);
    client->addInterceptor(std::make_shared<RequestLogger>());
    return client;
}
