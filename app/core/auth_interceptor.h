#pragma once

// Puts the session headers and the "/api" prefix on every request of a session
// client. The bearer token and the tenant go only to the backend's own scheme, host
// and port: an absolute address elsewhere (a photo, a receipt) goes out without them.

#include <QPointer>
#include <QString>
#include <QUrl>

#include "core/http_client.h"

class AuthService;

class AuthInterceptor : public RequestInterceptor {
public:
    AuthInterceptor(AuthService& auth, const QString& backendBaseUrl);

    QCoro::Task<void> onRequest(RequestOptions& options) override;

    // "/productos" -> "/api/productos"; absolute, "api/", "/api/", "storage/" and
    // "/storage/" paths unchanged.
    static QString prefixPath(const QString& path);
    // True when the path is relative or an absolute address on the backend's origin.
    bool isBackendAddress(const QString& path) const;

private:
    QPointer<AuthService> auth_;
    QUrl backend_;
};

// Logs nothing: neither headers, tokens nor bodies are ever written anywhere.
class RequestLogger : public RequestInterceptor {
public:
    QCoro::Task<void> onRequest(RequestOptions&) override { co_return; }
};
