#pragma once

// The configured HTTP clients of the backend: base address of the build, time-outs
// of 12 s to connect, 12 s to send and 25 s to receive, "Accept: application/json",
// and the bundled root certificate on top of the system's roots.

#include <QString>

#include "core/qt_fwd.h"

class AuthService;
class HttpClient;

class ApiClient {
public:
    ApiClient() = delete;

    // A new session client (AuthInterceptor bound to `auth`, then the request logger).
    // Each call makes an independent client; the caller owns it (or its parent does).
    static HttpClient* create(AuthService& auth, QObject* parent = nullptr);
    static HttpClient* createWithBaseUrl(AuthService& auth, const QString& baseUrl, QObject* parent = nullptr);

    // A new client without the session interceptor; callers write complete paths
    // ("/api/public/…") and their own X-Tenant.
    static HttpClient* createPublic(QObject* parent = nullptr);
    static HttpClient* createPublicWithBaseUrl(const QString& baseUrl, QObject* parent = nullptr);

    // The backend's base address: the build's, unless one was set (tests point every
    // new client at their fake backend). An empty text goes back to the build's.
    static QString baseUrl();
    static void setBaseUrl(const QString& baseUrl);
};
