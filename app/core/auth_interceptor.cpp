/*
 * Prepares each request of a session client: a default Accept header, then token and tenant for
 * backend addresses, then the "/api" prefix. The origin test uses the path as the caller wrote it,
 * where a relative path counts as the backend's.
 */
#include "core/auth_interceptor.h"

#include "core/auth_service.h"

namespace {
int effectivePort(const QUrl& url) {
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}
bool isAbsoluteAddress(const QString& path) {
    return path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}
}  // namespace

AuthInterceptor::AuthInterceptor(AuthService& auth, const QString& backendBaseUrl)
    : auth_(&auth), backend_(backendBaseUrl) {}

QString AuthInterceptor::prefixPath(const QString& path) {
    if (isAbsoluteAddress(path) || path.startsWith(QLatin1String("/storage/")) || path.startsWith(QLatin1String("storage/")) ||
        path.startsWith(QLatin1String("/api/")) || path.startsWith(QLatin1String("api/")))
        return path;
    // "productos" and "/productos" both become "/api/productos".
    return QStringLiteral("/api") + (path.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + path;
}

bool AuthInterceptor::isBackendAddress(const QString& path) const {
    if (!isAbsoluteAddress(path)) return true;
    const QUrl target(path);
    return target.scheme().compare(backend_.scheme(), Qt::CaseInsensitive) == 0 &&
           target.host().compare(backend_.host(), Qt::CaseInsensitive) == 0 &&
           effectivePort(target) == effectivePort(backend_);
}

QCoro::Task<void> AuthInterceptor::onRequest(RequestOptions& options) {
    if (!options.hasHeader("Accept")) options.setHeader("Accept", "application/json");
    // Null once the service is destroyed; the request then goes out with no token or tenant added
    // here.
    if (auth_) {
        // Copied before the wait, so a sign-out during it does not change what this request
        // carries.
        const std::optional<QString> token = auth_->token();
        QPointer<AuthService> auth = auth_;
        std::optional<QString> tenant = co_await auth->getTenant();
        if (tenant) tenant = tenant->trimmed();
        if (isBackendAddress(options.path)) {
            if (token && !token->isEmpty()) options.setHeader("Authorization", "Bearer " + token->toUtf8());
            if (tenant && !tenant->isEmpty()) options.setHeader("X-Tenant", tenant->toUtf8());
        }
    }
    options.path = prefixPath(options.path);
}
