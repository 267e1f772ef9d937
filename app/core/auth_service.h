#pragma once

// The one session of the application: the signed-in user, the bearer token, the
// tenant id and the super-tenant flag. Listeners connect to changed(), which a
// successful login and every logout emit.

#include <optional>
#include <stdexcept>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;
class HttpError;

// A reply of the wrong shape (missing token, a user or role that does not read).
class MalformedReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed login; its text is the message for the user.
class LoginError : public std::runtime_error {
public:
    explicit LoginError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct Permiso {
    QString nombre;  // the permission key, e.g. "ventas.crear"
    static Permiso fromJson(const Json& json);  // throws MalformedReplyError
};

struct Role {
    QString nombre;
    QList<Permiso> permisos;
    static Role fromJson(const Json& json);  // throws MalformedReplyError
};

struct User {
    std::optional<qint64> id;
    QString nombre;
    QList<Role> roles;
    std::optional<qint64> empleadoId;
    std::optional<qint64> sucursalId;
    static User fromJson(const Json& json);  // throws MalformedReplyError
};

class AuthService : public QObject {
    Q_OBJECT
public:
    // Preference keys of the session. The token is not among them: it is a secret.
    static constexpr const char kTokenKey[] = "nubra_vok_token";  // the secret store's key
    static constexpr const char kUserKey[] = "nubra_vok_user";
    static constexpr const char kSuperTenantKey[] = "is_super_tenant";
    static constexpr const char kTenantKey[] = "tenant_id";

    // The client is owned by the service (it may be null until start-up gives one).
    explicit AuthService(HttpClient* client = nullptr, QObject* parent = nullptr);
    ~AuthService() override;

    HttpClient* client() const;
    // Replaces the session's client; the service takes ownership and drops the old one.
    void setClient(HttpClient* client);

    const std::optional<QString>& token() const { return token_; }
    const std::optional<User>& user() const { return user_; }
    const std::optional<QString>& tenantId() const { return tenantId_; }
    bool isSuperTenant() const { return isSuperTenant_; }
    bool isSignedIn() const { return token_ && !token_->isEmpty() && user_.has_value(); }

    // Restores the stored session (token from the secret store, the rest from preferences).
    QCoro::Task<void> init();
    // Throws LoginError with the user's text for a failed request, MalformedReplyError
    // for a reply of the wrong shape.
    QCoro::Task<void> login(const QString& login, const QString& password);
    QCoro::Task<void> logout();
    QCoro::Task<std::optional<QString>> getTenant();

    bool hasPermission(const QString& key) const;
    bool hasRole() const;  // the "Admin" role, matched exactly
    bool isMasterTenantAdmin() const;

    // Trimmed; a leading "tenant_" in any case dropped.
    static QString normalizeTenant(const QString& raw);
    // The login's text for a failed request; host from the request, else from baseUrl.
    static QString transportErrorToUserMessage(const HttpError& error, const QString& baseUrl = {});
    // The backend's own message of an error reply body, or none.
    static std::optional<QString> extractBackendMessage(const Json& body);
    static QString certificateHelpText(const QString& host);

signals:
    void changed();

private:
    QCoro::Task<void> _loadAuthContext();

    QPointer<HttpClient> client_;
    std::optional<QString> token_;
    std::optional<User> user_;
    std::optional<QString> tenantId_;
    bool isSuperTenant_ = false;
};
