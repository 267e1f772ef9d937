/*
 * Keeps the signed-in session in members, with the token stored in SecretStore and the user,
 * tenant and super-tenant flag in PreferencesStore. init() restores it at start-up, login()
 * replaces it and logout() ends it but leaves the tenant stored. A digest in the preferences ties
 * the stored token to the stored user, and it is synced before the secret store is changed. The
 * coroutines hold a QPointer to the service and test it after a wait, before they touch members
 * again.
 */
#include "core/auth_service.h"

#include <QCryptographicHash>

#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/preferences_store.h"
#include "core/secret_store.h"

namespace {

QString prefKey(const char* k) { return QString::fromLatin1(k); }

// A digest of the token that goes with the stored user ("" after a sign-out).
constexpr char kTokenCheckKey[] = "nubra_vok_token_check";

// Which token the stored user goes with: a short digest of it, kept beside the user
// record. The credential store may miss a write or a removal (it did not answer in
// time); the digest tells a start-up that the token it finds is not this user's.
QString tokenCheck(const QString& token) {
    // The first 16 hex digits of the SHA-256 tell one token from another without putting the token
    // itself in the preferences.
    return QString::fromLatin1(
        QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// An integer as is; a text parsed as a decimal integer; anything else none.
std::optional<qint64> readInt(const Json& v) {
    // A JSON number with a fraction part, even 3.0, gives none; the text " 12 " gives 12, while
    // "12.5" and "" give none.
    if (v.is_number_integer() || v.is_number_unsigned()) return v.get<qint64>();
    if (v.is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(v.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

// Null or any other type than text throws, and the error names the place, as in "Role.nombre no es
// un texto".
QString requireReplyText(const Json& obj, const char* name, const char* record) {
    const Json v = fieldOrNull(obj, name);
    if (!v.is_string())
        throw MalformedReplyError(std::string(record) + "." + name + " no es un texto");
    return QString::fromStdString(v.get<std::string>());
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

Permiso Permiso::fromJson(const Json& json) {
    if (!json.is_object()) throw MalformedReplyError("Permiso no es un objeto");
    return Permiso{requireReplyText(json, "nombre", "Permiso")};
}

Role Role::fromJson(const Json& json) {
    if (!json.is_object()) throw MalformedReplyError("Role no es un objeto");
    Role role;
    role.nombre = requireReplyText(json, "nombre", "Role");
    const Json permisos = fieldOrNull(json, "permisos");
    // An empty list is accepted, but the list must be there. One bad permission throws out of the
    // role and so out of the whole user.
    if (!permisos.is_array()) throw MalformedReplyError("Role.permisos no es una lista");
    for (const auto& p : permisos) role.permisos.append(Permiso::fromJson(p));
    return role;
}

User User::fromJson(const Json& json) {
    if (!json.is_object()) throw MalformedReplyError("User no es un objeto");
    User u;
    // "nombre" is preferred and "name" stands in when it is null; with neither, the name is empty
    // and the user still reads.
    Json nombre = fieldOrNull(json, "nombre");
    if (nombre.is_null()) nombre = fieldOrNull(json, "name");
    if (nombre.is_null()) nombre = "";
    if (!nombre.is_string()) throw MalformedReplyError("User.nombre no es un texto");
    u.nombre = QString::fromStdString(nombre.get<std::string>());

    const Json empleado = fieldOrNull(json, "empleado");
    const bool hasEmpleado = empleado.is_object();

    // The top-level key decides by being present: if it is null or unreadable the id stays none
    // and empleado is not consulted.
    if (json.contains("empleado_id")) u.empleadoId = readInt(json["empleado_id"]);
    else if (hasEmpleado) u.empleadoId = readInt(fieldOrNull(empleado, "id"));

    if (json.contains("sucursal_id")) {
        u.sucursalId = readInt(json["sucursal_id"]);
    } else if (hasEmpleado) {
        u.sucursalId = readInt(fieldOrNull(empleado, "sucursal_id"));
        const Json sucursal = fieldOrNull(empleado, "sucursal");
        // Last resort for the branch: {"empleado": {"sucursal": {"id": 4}}} gives 4 when the
        // employee's sucursal_id yields nothing.
        if (!u.sucursalId && sucursal.is_object()) u.sucursalId = readInt(fieldOrNull(sucursal, "id"));
    }

    u.id = readInt(fieldOrNull(json, "id"));

    const Json roles = fieldOrNull(json, "roles");
    // Null roles leave the user with an empty list; any other value that is not a list is refused.
    if (!roles.is_null()) {
        if (!roles.is_array()) throw MalformedReplyError("User.roles no es una lista");
        for (const auto& r : roles) u.roles.append(Role::fromJson(r));
    }
    return u;
}

// ---------------------------------------------------------------------------
// AuthService

AuthService::AuthService(HttpClient* client, QObject* parent) : QObject(parent) { setClient(client); }

AuthService::~AuthService() = default;

HttpClient* AuthService::client() const { return client_.data(); }

void AuthService::setClient(HttpClient* client) {
    // Passing the current client again must stop here, or the code below would schedule the client
    // in use for deletion.
    if (client == client_) return;
    HttpClient* old = client_;
    client_ = client;
    // The service takes ownership as QObject parent, and it deletes the old client only if it is
    // still that client's parent.
    if (client_) client_->setParent(this);
    // A request of the old client may still be under way; let it end first.
    if (old && old->parent() == this) old->deleteLater();
}

QString AuthService::normalizeTenant(const QString& raw) {
    QString t = raw.trimmed();
    // Both "tenant_demo" and "TENANT_demo" give "demo"; 7 is the length of the prefix, which is
    // removed once.
    if (t.startsWith(QLatin1String("tenant_"), Qt::CaseInsensitive)) t = t.mid(7);
    return t;
}

QCoro::Task<void> AuthService::init() {
    QPointer<AuthService> self(this);
    auto& prefs = PreferencesStore::instance();
    auto& secrets = SecretStore::instance();

    // A token that an older version left in the preferences file moves to the secret store.
    if (auto legacy = prefs.getString(prefKey(kTokenKey))) {
        prefs.remove(prefKey(kTokenKey));
        // Saved before the secret is written, so if that write is missed, an older secret found
        // later fails the comparison.
        if (!legacy->isEmpty()) prefs.setString(prefKey(kTokenCheckKey), tokenCheck(*legacy));
        prefs.sync();
        if (!legacy->isEmpty()) co_await secrets.write(prefKey(kTokenKey), *legacy);
        if (!self) co_return;
    }
    std::optional<QString> token = co_await secrets.read(prefKey(kTokenKey));
    if (!self) co_return;
    // A token that is not the stored user's (a sign-in or sign-out the credential store
    // missed) is never restored: the session starts signed out and the stale secret goes.
    if (const auto check = prefs.getString(prefKey(kTokenCheckKey)); check && token && tokenCheck(*token) != *check) {
        // After a sign-out the stored digest is empty, which no token's 16 digits can equal, so a
        // leftover token ends here. With no digest stored at all, the comparison is skipped and
        // the token is kept.
        token.reset();
        prefs.remove(prefKey(kUserKey));
        prefs.remove(prefKey(kSuperTenantKey));
        // Emptied, not removed: a missing digest would skip the comparison at the next start if
        // the removal below did not succeed.
        prefs.setString(prefKey(kTokenCheckKey), QString());
        prefs.sync();
        co_await secrets.remove(prefKey(kTokenKey));
        if (!self) co_return;
    }
    token_ = token;

    if (auto stored = prefs.getString(prefKey(kTenantKey))) tenantId_ = normalizeTenant(*stored);
    else tenantId_.reset();
    // The stored flag serves until the backend answers, and stays in force if it does not.
    isSuperTenant_ = prefs.getBool(prefKey(kSuperTenantKey)).value_or(false);

    if (auto userText = prefs.getString(prefKey(kUserKey))) {
        // Written from a reply that read well; a store changed from outside that no
        // longer reads leaves the session without a user rather than failing start-up.
        const Json parsed = Json::parse(userText->toStdString(), nullptr, false);
        // The parse above has exceptions switched off, so broken text gives a discarded value that
        // is_object() rejects. The catch is for valid JSON of the wrong shape.
        try {
            if (parsed.is_object()) user_ = User::fromJson(parsed);
        } catch (const MalformedReplyError&) {
            user_.reset();
        }
    }

    if (token_ && tenantId_ && !tenantId_->isEmpty()) co_await _loadAuthContext();
}

// Answers from the member when it is filled, else reads the preference and remembers the result.
// There is no co_await inside, so the body runs through without waiting.
QCoro::Task<std::optional<QString>> AuthService::getTenant() {
    // A copy: QCoro moves from an lvalue handed to co_return, which would empty the member.
    if (tenantId_ && !tenantId_->isEmpty()) co_return std::optional<QString>(tenantId_);
    std::optional<QString> t;
    if (auto stored = PreferencesStore::instance().getString(prefKey(kTenantKey))) {
        const QString n = normalizeTenant(*stored);
        // A stored "tenant_" with nothing after it normalizes to an empty text and counts as no
        // tenant.
        if (!n.isEmpty()) t = n;
    }
    tenantId_ = t;
    co_return t;
}

// Refreshes the super-tenant flag from the backend. Failures end in the catch, so neither start-up
// nor a sign-in that already succeeded fails because of this call.
QCoro::Task<void> AuthService::_loadAuthContext() {
    if (!token_ || token_->isEmpty() || !client_) co_return;
    QPointer<AuthService> self(this);
    try {
        RequestOptions o;
        o.path = QStringLiteral("/auth/context");
        // Both headers are set from the members here, so the call does not depend on an
        // interceptor of the client.
        o.setHeader("Authorization", "Bearer " + token_->toUtf8());
        if (tenantId_ && !tenantId_->isEmpty()) o.setHeader("X-Tenant", tenantId_->toUtf8());
        const HttpResponse r = co_await client_->request(std::move(o));
        if (!self) co_return;
        bool super = false;
        if (r.data.is_object()) {
            const Json tenant = fieldOrNull(r.data, "tenant");
            const Json flag = fieldOrNull(tenant, "super_tenant");
            // Only a JSON true counts. The number 1, the text "true" or a missing tenant object
            // gives false, which also replaces the stored flag.
            super = tenant.is_object() && flag.is_boolean() && flag.get<bool>();
        }
        isSuperTenant_ = super;
        PreferencesStore::instance().setBool(prefKey(kSuperTenantKey), super);
    } catch (...) {
        // The flag keeps its stored value.
    }
}

// Checks the whole reply before it replaces anything: a refused sign-in or a malformed reply
// throws and leaves token, user and stored records as they were. Transport failures become a
// LoginError with a text for the user, while a malformed reply throws MalformedReplyError.
QCoro::Task<void> AuthService::login(const QString& login, const QString& password) {
    QPointer<AuthService> self(this);
    auto& prefs = PreferencesStore::instance();
    // Read again from the preferences, so a tenant stored since start-up is used. Assigning a
    // QString leaves the optional set even when the text is empty, which the dereference below
    // relies on.
    tenantId_ = normalizeTenant(prefs.getString(prefKey(kTenantKey)).value_or(QString()));

    if (!client_) throw LoginError(QStringLiteral("Error desconocido conectando a ."));
    HttpResponse reply;
    // Copied before the wait, because the catch may run when the service and its client are
    // already gone.
    const QString baseUrl = client_->baseUrl();
    try {
        RequestOptions o;
        o.method = QStringLiteral("POST");
        o.path = QStringLiteral("/login");
        o.json = Json{{"login", login.toStdString()},
                      {"password", password.toStdString()},
                      {"device_name", "Windows"}};
        if (!tenantId_->isEmpty()) o.setHeader("X-Tenant", tenantId_->toUtf8());
        o.setHeader("X-Device-Name", "Windows");
        reply = co_await client_->request(std::move(o));
    } catch (const HttpError& e) {
        throw LoginError(transportErrorToUserMessage(e, baseUrl));
    }
    if (!self) co_return;

    const Json tokenJson = fieldOrNull(reply.data, "token");
    if (!tokenJson.is_string()) throw MalformedReplyError("La respuesta de login no trae token");
    const Json userJson = fieldOrNull(reply.data, "user");
    if (!userJson.is_object()) throw MalformedReplyError("La respuesta de login no trae user");
    // Parsed into a local first, since this can throw and the members must not be half replaced.
    User user = User::fromJson(userJson);
    const QString token = QString::fromStdString(tokenJson.get<std::string>());

    token_ = token;
    user_ = std::move(user);
    // The reply's own JSON is kept, so init() reads it back through the same User::fromJson().
    prefs.setString(prefKey(kUserKey), QString::fromStdString(userJson.dump()));
    prefs.setString(prefKey(kTokenCheckKey), tokenCheck(token));
    prefs.sync();
    // Comes after the digest is synced: if this write is missed, the previous user's token no
    // longer matches and init() drops it.
    co_await SecretStore::instance().write(prefKey(kTokenKey), token);
    if (!self) co_return;

    // Awaited before changed() is emitted, so listeners that ask isMasterTenantAdmin() see the
    // refreshed flag.
    co_await _loadAuthContext();
    if (!self) co_return;
    emit changed();
}

// Removes the stored session first, tells the backend next and clears the members last. A program
// closed while the request is under way therefore starts signed out.
QCoro::Task<void> AuthService::logout() {
    QPointer<AuthService> self(this);
    auto& prefs = PreferencesStore::instance();
    prefs.remove(prefKey(kTokenKey));
    prefs.remove(prefKey(kUserKey));
    prefs.remove(prefKey(kSuperTenantKey));
    // No token goes with the stored session any more, even one the store fails to delete.
    prefs.setString(prefKey(kTokenCheckKey), QString());
    prefs.sync();
    co_await SecretStore::instance().remove(prefKey(kTokenKey));
    if (!self) co_return;

    if (client_) {
        try {
            RequestOptions o;
            o.method = QStringLiteral("POST");
            o.path = QStringLiteral("/logout");
            co_await client_->request(std::move(o));
        } catch (...) {
            // The backend is told when it can be; the session ends all the same.
        }
        if (!self) co_return;
    }
    // Cleared only after the request: it sets no Authorization header itself, so token() must
    // still answer while it is being sent.
    token_.reset();
    user_.reset();
    isSuperTenant_ = false;
    emit changed();
}

// The name must match exactly, including case; without a user every permission is denied.
bool AuthService::hasPermission(const QString& permission) const {
    if (!user_) return false;
    for (const Role& r : user_->roles)
        for (const Permiso& p : r.permisos)
            if (p.nombre == permission) return true;
    return false;
}

// Tests for one fixed role, the exact name "Admin"; holding other roles gives false.
bool AuthService::hasRole() const {
    if (!user_) return false;
    for (const Role& r : user_->roles)
        if (r.nombre == QLatin1String("Admin")) return true;
    return false;
}

// Needs both: the role comes from the user record, the flag from the tenant's context.
bool AuthService::isMasterTenantAdmin() const { return hasRole() && isSuperTenant_; }

// ---------------------------------------------------------------------------
// Login texts

std::optional<QString> AuthService::extractBackendMessage(const Json& body) {
    if (!body.is_object()) return std::nullopt;
    const Json message = fieldOrNull(body, "message");
    if (message.is_string()) {
        const QString m = QString::fromStdString(message.get<std::string>()).trimmed();
        if (!m.isEmpty()) return m;
    }
    // {"errors": {"login": ["Requerido"]}} gives "Requerido". Only the first entry of the first
    // field is tried; if it is no usable text, the result is none and the caller supplies its own.
    const Json errors = fieldOrNull(body, "errors");
    if (errors.is_object() && !errors.empty()) {
        const Json& first = errors.begin().value();
        if (first.is_array() && !first.empty() && first[0].is_string()) {
            const QString m = QString::fromStdString(first[0].get<std::string>()).trimmed();
            if (!m.isEmpty()) return m;
        }
    }
    return std::nullopt;
}

QString AuthService::certificateHelpText(const QString& host) {
    return QStringLiteral("No se pudo validar el certificado de seguridad de ") + host +
           QStringLiteral(". Posibles causas y soluciones:") +
           QStringLiteral("\n1) Verifique que la fecha y hora de su PC sean correctas.") +
           QStringLiteral("\n2) Si usa antivirus (Kaspersky, ESET, Avast, Bitdefender, etc.), desactive el \"escaneo "
                          "HTTPS/SSL\" o la \"inspección de protocolos seguros\".") +
           QStringLiteral("\n3) Actualice Windows para refrescar los certificados raíz de confianza.") +
           QStringLiteral("\n4) Si está en una red corporativa, consulte con TI si hay un proxy/firewall que "
                          "intercepte el tráfico HTTPS.");
}

// Chooses the login text by the kind of failure. Certificate trouble can arrive under several
// kinds, so besides BadCertificate the cause text is searched for known phrases when the kind is
// ConnectionError or Unknown.
QString AuthService::transportErrorToUserMessage(const HttpError& e, const QString& baseUrl) {
    QString host = e.url.host();
    // A failure whose address has no host is reported with the host of the client's base address.
    if (host.isEmpty()) host = QUrl(baseUrl).host();
    QString cause = e.cause;
    // Keeps the dialog readable: a longer cause is cut to 800 characters plus the ellipsis.
    if (cause.size() > 800) cause = cause.left(800) + QStringLiteral("…");
    const QString detail = cause.isEmpty() ? QString() : QStringLiteral(" Detalle: ") + cause;
    const QString lower = cause.toLower();
    const bool certFailure = lower.contains(QLatin1String("certificate_verify_failed")) ||
                             lower.contains(QLatin1String("unable to get local issuer certificate")) ||
                             lower.contains(QLatin1String("handshake"));
    using K = HttpError::Kind;
    switch (e.kind) {
    case K::BadResponse:
        // A 422 with the message "Clave incorrecta" gives "Login falló (HTTP 422). Clave
        // incorrecta". Status 0 means there is no code to show, so the general sentence is used.
        if (e.status != 0) {
            const QString s = QString::number(e.status);
            const QString backend = extractBackendMessage(e.body).value_or(
                QStringLiteral("Respuesta inválida del servidor (HTTP ") + s + QStringLiteral(")."));
            return QStringLiteral("Login falló (HTTP ") + s + QStringLiteral("). ") + backend;
        }
        return QStringLiteral("Respuesta inválida del servidor.");
    case K::ConnectionTimeout:
        return QStringLiteral("Tiempo de espera agotado conectando a ") + host + QStringLiteral(". (connectionTimeout)");
    case K::SendTimeout:
        return QStringLiteral("Tiempo de espera agotado enviando datos a ") + host + QStringLiteral(". (sendTimeout)");
    case K::ReceiveTimeout:
        return QStringLiteral("Tiempo de espera agotado esperando respuesta de ") + host +
               QStringLiteral(". (receiveTimeout)");
    case K::TransformTimeout:
        return QStringLiteral("Tiempo de espera agotado transformando la respuesta de ") + host +
               QStringLiteral(". (transformTimeout)");
    case K::Cancel:
        return QStringLiteral("Solicitud cancelada.");
    case K::BadCertificate:
        return certificateHelpText(host);
    case K::ConnectionError:
        if (certFailure) return certificateHelpText(host);
        return QStringLiteral("Error de conexión con ") + host + QStringLiteral(". (connectionError)") + detail;
    // Leaves the switch for the shared ending below, which tests for certificate phrases before it
    // gives the general text.
    case K::Unknown:
        break;
    }
    if (certFailure) return certificateHelpText(host);
    return QStringLiteral("Error desconocido conectando a ") + host + QStringLiteral(".") + detail;
}

#include "moc_auth_service.cpp"
