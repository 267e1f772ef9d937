/*
 * Runs sign-in, session restore and request headers end to end: an AuthService and an HttpClient
 * built by ApiClient talk to a FakeBackend in the same process, and the tests then read the
 * requests it recorded and what is left in the stores. PreferencesStore and SecretStore are shared
 * by the whole process, so both test classes reset them through freshSession() before each test
 * function. A stored session has to be written before AuthService::init() runs, because that call
 * loads it. Asynchronous calls go through vok::test::wait, which also lets their exceptions reach
 * the test.
 */
#include <map>

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include "core/api_client.h"
#include "core/auth_interceptor.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/preferences_store.h"
#include "core/secret_store.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Puts both shared stores into an empty state. The returned pointer is borrowed: SecretStore owns
// the object, so use it only while that store is still the installed one.
MemorySecretStore* freshSession() {
    PreferencesStore::instance().clear();
    PreferencesStore::instance().sync();
    auto store = std::make_unique<MemorySecretStore>();
    // Taken before the move, since the unique_ptr is null afterwards.
    MemorySecretStore* raw = store.get();
    SecretStore::setInstance(std::move(store));
    return raw;
}

// The id is a number and sucursal_id a numeric string, so one record covers both forms; the login
// test expects 4 and 2 from them.
const Json kUser = Json::parse(R"({
    "id": 4, "nombre": "Ana", "sucursal_id": "2",
    "roles": [{"nombre": "Admin", "permisos": [{"nombre": "productos.ver"}, {"nombre": "ventas.crear"}]}]
})");

// A signed-in session bound to the backend: the token and user as a login left them.
void storeSession(MemorySecretStore* secrets, const QString& token, const QString& tenant) {
    // Written under the literal keys the service reads. The token goes to the secret store, while
    // the user (as JSON text) and the tenant go to preferences; the tenant is stored raw, so
    // callers can pass untidy values.
    vok::test::wait(secrets->write(QStringLiteral("nubra_vok_token"), token));
    PreferencesStore::instance().setString(QStringLiteral("nubra_vok_user"), QString::fromStdString(kUser.dump()));
    PreferencesStore::instance().setString(QStringLiteral("tenant_id"), tenant);
}

// Takes a callable instead of a task so that each call starts a fresh login. If the login
// succeeds, the marker text is returned and the caller's comparison fails with it in the output;
// exceptions of other types pass through.
template <class F>
QString loginFailure(F&& run) {
    try {
        vok::test::wait(run());
    } catch (const LoginError& e) {
        return e.message();
    }
    return QStringLiteral("<no LoginError>");
}

// A credential store that keeps its secrets across runs and can stop answering: while
// stalled, writes and removals do not reach it (they report a run-only copy).
class StallingSecretStore : public SecretStore {
public:
    std::map<QString, QString> lasting;
    bool stalled = false;
    // Reads still work while stalled, so a value saved before the stall stays visible.
    QCoro::Task<std::optional<QString>> read(const QString& key) override {
        auto it = lasting.find(key);
        co_return it == lasting.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    QCoro::Task<bool> write(const QString& key, const QString& value) override {
        // The false result is how a caller can learn that the value was not kept.
        if (stalled) co_return false;
        lasting[key] = value;
        co_return true;
    }
    QCoro::Task<void> remove(const QString& key) override {
        // A skipped removal gives the caller no sign, unlike a skipped write, because the task
        // returns nothing.
        if (!stalled) lasting.erase(key);
        co_return;
    }
};

// Smallest user record these tests log in with. The explicit empty array keeps the roles key
// present.
Json sessionUser(int id, const char* nombre) {
    return {{"id", id}, {"nombre", nombre}, {"roles", Json::array()}};
}

}  // namespace

// Checks what reaches the server: the path after prefixing and the headers added for signed-in,
// signed-out and public clients.
class AuthInterceptorTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function, so no session carries over between them.
    void init() { secrets_ = freshSession(); }

    void sessionHeadersAndApiPrefix() {
        FakeBackend backend;
        QVERIFY(backend.start());
        // The wildcard answers GET on whatever path arrives, which lets the test inspect the path
        // the client really sent.
        backend.on(QStringLiteral("GET"), QStringLiteral("*"),
                   [](const RecordedRequest&) { return FakeResponse::json(Json::object()); });
        storeSession(secrets_, QStringLiteral("tok-1"), QStringLiteral("  TENANT_Acme "));
        AuthService auth;
        // Must finish before the first request: it loads the token written above, and the bearer
        // header depends on it.
        vok::test::wait(auth.init());
        // The client works with auth by reference, so it is declared later and is destroyed first.
        std::unique_ptr<HttpClient> client(ApiClient::createWithBaseUrl(auth, backend.baseUrl()));

        vok::test::wait(client->get(QStringLiteral("/productos")));
        RecordedRequest got = backend.lastRequest();
        QCOMPARE(got.path, QStringLiteral("/api/productos"));
        QCOMPARE(got.header("authorization"), QByteArray("Bearer tok-1"));
        // From "  TENANT_Acme " the spaces and the prefix are dropped, the prefix whatever its
        // case, while the rest keeps its capital letter.
        QCOMPARE(got.header("x-tenant"), QByteArray("Acme"));
        QCOMPARE(got.header("accept"), QByteArray("application/json"));

        // No leading slash, and a segment that merely resembles "storage": the prefix is still
        // added and gives /api/ventas/store.
        vok::test::wait(client->get(QStringLiteral("ventas/store")));
        QCOMPARE(backend.lastRequest().path, QStringLiteral("/api/ventas/store"));

        // Paths that start with storage or api get no second prefix, with or without a leading
        // slash.
        for (const QString& unchanged : {QStringLiteral("storage/x.png"), QStringLiteral("/storage/x.png"),
                                         QStringLiteral("/api/x"), QStringLiteral("api/x")}) {
            vok::test::wait(client->get(unchanged));
            // What reaches the wire always has a leading slash, so "api/x" is expected as "/api/x"
            // and "/api/x" stays as it is.
            const QString expected = unchanged.startsWith(QLatin1Char('/')) ? unchanged : QLatin1Char('/') + unchanged;
            QCOMPARE(backend.lastRequest().path, expected);
        }

        // An absolute address on the backend itself keeps the session headers.
        vok::test::wait(client->get(backend.baseUrl() + QStringLiteral("/storage/logo.png")));
        got = backend.lastRequest();
        QCOMPARE(got.path, QStringLiteral("/storage/logo.png"));
        QCOMPARE(got.header("authorization"), QByteArray("Bearer tok-1"));

        // A request that carries its own Accept keeps it.
        RequestOptions own;
        own.path = QStringLiteral("/reportes");
        own.setHeader("Accept", "application/pdf");
        vok::test::wait(client->request(own));
        QCOMPARE(backend.lastRequest().header("accept"), QByteArray("application/pdf"));
    }

    // The client is bound to one backend but is given an absolute address on the other. Both
    // session headers must be withheld, the tenant as well as the token, while the neutral Accept
    // header is still added. Comparing host names alone would not pass, since here only the port
    // differs.
    void tokenNeverGoesToAnotherServer() {
        FakeBackend backend, elsewhere;
        QVERIFY(backend.start());
        QVERIFY(elsewhere.start());  // same host, other port: another origin
        elsewhere.on(QStringLiteral("GET"), QStringLiteral("*"),
                     [](const RecordedRequest&) { return FakeResponse::text("img", 200, "image/png"); });
        storeSession(secrets_, QStringLiteral("tok-2"), QStringLiteral("acme"));
        AuthService auth;
        vok::test::wait(auth.init());
        std::unique_ptr<HttpClient> client(ApiClient::createWithBaseUrl(auth, backend.baseUrl()));
        vok::test::wait(client->get(elsewhere.baseUrl() + QStringLiteral("/fotos/1.png")));
        const RecordedRequest got = elsewhere.lastRequest();
        QCOMPARE(got.path, QStringLiteral("/fotos/1.png"));
        QVERIFY(!got.hasHeader("authorization"));
        QVERIFY(!got.hasHeader("x-tenant"));
        QCOMPARE(got.header("accept"), QByteArray("application/json"));
    }

    // The secret store is empty here and just the tenant is stored. The Authorization header has
    // to be absent altogether, not sent with an empty token.
    void signedOutSendsTenantOnly() {
        FakeBackend backend;
        QVERIFY(backend.start());
        // Registered under the prefixed path, because that is where the request for /x arrives.
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/x"), Json::object());
        PreferencesStore::instance().setString(QStringLiteral("tenant_id"), QStringLiteral("tenant_demo"));
        AuthService auth;
        vok::test::wait(auth.init());
        std::unique_ptr<HttpClient> client(ApiClient::createWithBaseUrl(auth, backend.baseUrl()));
        vok::test::wait(client->get(QStringLiteral("/x")));
        QVERIFY(!backend.lastRequest().hasHeader("authorization"));
        QCOMPARE(backend.lastRequest().header("x-tenant"), QByteArray("demo"));
    }

    // A full session is stored on purpose, so that anything taken from it would show up in the
    // request. The caller's own X-Tenant value "public" has to arrive in place of the stored
    // "acme".
    void publicClientAddsOnlyAccept() {
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/public/registro"), {{"ok", true}});
        storeSession(secrets_, QStringLiteral("tok-3"), QStringLiteral("acme"));
        std::unique_ptr<HttpClient> client(ApiClient::createPublicWithBaseUrl(backend.baseUrl()));
        RequestOptions o;
        o.method = QStringLiteral("POST");
        o.path = QStringLiteral("/api/public/registro");
        o.json = Json::object();
        o.setHeader("X-Tenant", "public");
        vok::test::wait(client->request(o));
        const RecordedRequest got = backend.lastRequest();
        QCOMPARE(got.path, QStringLiteral("/api/public/registro"));
        QCOMPARE(got.header("x-tenant"), QByteArray("public"));
        QCOMPARE(got.header("accept"), QByteArray("application/json"));
        QVERIFY(!got.hasHeader("authorization"));
    }

    // The base URL override is static state that ApiClient::create() picks up. No request is sent;
    // the test just reads the configured values, with timeouts in milliseconds.
    void settableBaseUrlAndTimeouts() {
        ApiClient::setBaseUrl(QStringLiteral("http://127.0.0.1:9"));
        AuthService auth;
        std::unique_ptr<HttpClient> client(ApiClient::create(auth));
        QCOMPARE(client->baseUrl(), QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(client->timeouts().connectMs, 12000);
        QCOMPARE(client->timeouts().sendMs, 12000);
        QCOMPARE(client->timeouts().receiveMs, 25000);
        // Drops the override again, so that clients created by later tests do not inherit it.
        ApiClient::setBaseUrl(QString());
        QVERIFY(ApiClient::baseUrl() != QStringLiteral("http://127.0.0.1:9"));
    }

private:
    // Borrowed from SecretStore and renewed by init() before each test function.
    MemorySecretStore* secrets_ = nullptr;
};

// Follows a session through its life: login, what each store keeps, restore on the next start,
// logout, and the texts shown when something fails.
class AuthServiceTest : public QObject {
    Q_OBJECT
private slots:
    void init() { secrets_ = freshSession(); }

    // Login makes two requests: the POST that yields token and user, then a context GET already
    // carrying the new token. The test checks both, then the in-memory state, then both stores,
    // and finally a second service that restores from them.
    void loginSendsItsBodyAndKeepsTheTokenOutOfPreferences() {
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"),
                       {{"token", "secreto-123"}, {"user", kUser}});
        // The super tenant flag comes from this reply; the login reply does not contain it.
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/auth/context"),
                       {{"tenant", {{"super_tenant", true}}}});
        PreferencesStore::instance().setString(QStringLiteral("tenant_id"), QStringLiteral(" Tenant_Acme "));
        AuthService auth;
        // The client needs the service to exist first, so it is handed over after construction.
        auth.setClient(ApiClient::createWithBaseUrl(auth, backend.baseUrl()));
        // Attached before the login so that it catches each emission. One is expected for the
        // whole sign-in, although two requests are made.
        QSignalSpy changed(&auth, &AuthService::changed);

        vok::test::wait(auth.login(QStringLiteral(" ana "), QStringLiteral("clave")));

        // value(0) gives a default record when no such request was made, so the next check fails
        // cleanly instead of indexing out of range.
        const RecordedRequest login = backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/login")).value(0);
        QVERIFY(login.json);
        // The user name is sent with its spaces, unlike the tenant, which is normalized before it
        // goes into the header.
        QCOMPARE(*login.json, Json({{"login", " ana "}, {"password", "clave"}, {"device_name", "Windows"}}));
        QCOMPARE(login.header("x-device-name"), QByteArray("Windows"));
        QCOMPARE(login.header("x-tenant"), QByteArray("Acme"));
        // Being the last request shows the order: the context is asked for after the login, with
        // the token that login returned.
        const RecordedRequest ctx = backend.lastRequest();
        QCOMPARE(ctx.path, QStringLiteral("/api/auth/context"));
        QCOMPARE(ctx.header("authorization"), QByteArray("Bearer secreto-123"));

        QCOMPARE(changed.count(), 1);
        QVERIFY(auth.isSignedIn());
        QCOMPARE(auth.user()->nombre, QStringLiteral("Ana"));
        QCOMPARE(*auth.user()->sucursalId, qint64(2));
        QVERIFY(auth.isSuperTenant());
        // True with both the super tenant flag and the Admin role present;
        // superTenantIsOnlyTheBooleanTrue shows that the role alone is not enough.
        QVERIFY(auth.isMasterTenantAdmin());
        QVERIFY(auth.hasPermission(QStringLiteral("ventas.crear")));
        // Permission names are compared with case, so a capital V does not match.
        QVERIFY(!auth.hasPermission(QStringLiteral("Ventas.crear")));

        QCOMPARE(secrets_->value(QStringLiteral("nubra_vok_token")), std::optional<QString>(QStringLiteral("secreto-123")));
        auto& prefs = PreferencesStore::instance();
        QVERIFY(!prefs.contains(QStringLiteral("nubra_vok_token")));
        QCOMPARE(Json::parse(prefs.getString(QStringLiteral("nubra_vok_user"))->toStdString()), kUser);
        QCOMPARE(prefs.getBool(QStringLiteral("is_super_tenant")), std::optional<bool>(true));
        // Flushes pending changes, so the file read next reflects the current preferences.
        prefs.sync();
        QFile file(prefs.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Searches the raw bytes, which would find the token under whatever key it had been saved.
        QVERIFY(!file.readAll().contains("secreto-123"));

        // A new run restores the session from the two stores.
        AuthService again;
        vok::test::wait(again.init());
        QCOMPARE(again.token(), std::optional<QString>(QStringLiteral("secreto-123")));
        QCOMPARE(again.user()->id, std::optional<qint64>(4));
        QVERIFY(again.isSuperTenant());
        QCOMPARE(again.tenantId(), std::optional<QString>(QStringLiteral("Acme")));
    }

    // Walks through the sources of a login error text in turn, on one service: a message field,
    // field errors, a bare status and a timeout.
    void loginFailureTexts() {
        FakeBackend backend;
        QVERIFY(backend.start());
        AuthService auth;
        auth.setClient(ApiClient::createWithBaseUrl(auth, backend.baseUrl()));
        const auto login = [&] { return auth.login(QStringLiteral("ana"), QStringLiteral("x")); };

        backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), {{"message", "  Credenciales inválidas "}}, 401);
        // The server's message is trimmed and placed after the status.
        QCOMPARE(loginFailure(login), QStringLiteral("Login falló (HTTP 401). Credenciales inválidas"));

        backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"),
                       {{"errors", {{"login", {" Falta el usuario "}}, {"password", {"x"}}}}}, 422);
        QCOMPARE(loginFailure(login), QStringLiteral("Login falló (HTTP 422). Falta el usuario"));

        backend.setStatus(QStringLiteral("POST"), QStringLiteral("/api/login"), 500);
        // The detail is a generic sentence that itself names the status, so 500 appears twice.
        QCOMPARE(loginFailure(login),
                 QStringLiteral("Login falló (HTTP 500). Respuesta inválida del servidor (HTTP 500)."));

        // The forced 500 has to go before the route is made to stay silent, so that the next login
        // really waits.
        backend.clearOverrides();
        backend.setNeverAnswer(QStringLiteral("POST"), QStringLiteral("/api/login"));
        // The last value is the receive limit; at 300 ms the silent route ends the wait quickly,
        // and the text names receiveTimeout.
        auth.client()->setTimeouts({2000, 2000, 300});
        QCOMPARE(loginFailure(login),
                 QStringLiteral("Tiempo de espera agotado esperando respuesta de 127.0.0.1. (receiveTimeout)"));

        // After all these failures the service and both stores must be as empty as before the
        // first attempt.
        QVERIFY(!auth.isSignedIn());
        QVERIFY(!secrets_->contains(QStringLiteral("nubra_vok_token")));
        QVERIFY(!PreferencesStore::instance().contains(QStringLiteral("nubra_vok_user")));
    }

    // Listening briefly lets the system pick a free port; once the probe is closed, connecting
    // there is refused. The port is read before close(), because afterwards it is reported as 0.
    void refusedConnectionText() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        AuthService auth;
        auth.setClient(ApiClient::createWithBaseUrl(auth, base));
        const QString text = loginFailure([&] { return auth.login(QStringLiteral("a"), QStringLiteral("b")); });
        // Compares just the start, because the detail after it comes from the network layer and
        // can vary.
        QVERIFY2(text.startsWith(QStringLiteral("Error de conexión con 127.0.0.1. (connectionError) Detalle: ")),
                 qPrintable(text));
    }

    // A reply with the wrong shape raises MalformedReplyError, not LoginError. The four cases are
    // a role without permisos, a missing token, a missing user and a plain string. Some of them
    // carry a usable token, so the reply must be checked in full before anything is stored.
    void malformedRepliesStoreNothing() {
        FakeBackend backend;
        QVERIFY(backend.start());
        AuthService auth;
        auth.setClient(ApiClient::createWithBaseUrl(auth, backend.baseUrl()));
        const Json noPermisos = {{"token", "t"}, {"user", {{"nombre", "A"}, {"roles", {{{"nombre", "Admin"}}}}}}};
        for (const Json& reply : {noPermisos, Json{{"user", kUser}}, Json{{"token", "t"}}, Json("texto")}) {
            backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), reply);
            bool malformed = false;
            try {
                vok::test::wait(auth.login(QStringLiteral("a"), QStringLiteral("b")));
            } catch (const MalformedReplyError&) {
                malformed = true;
            }
            QVERIFY(malformed);
        }
        QVERIFY(!auth.isSignedIn());
        QVERIFY(!secrets_->contains(QStringLiteral("nubra_vok_token")));
        QVERIFY(!PreferencesStore::instance().contains(QStringLiteral("nubra_vok_user")));
    }

    // The flag arrives as the number 1 and must not count as true. The user still has the Admin
    // role, which shows that isMasterTenantAdmin() depends on the flag too.
    void superTenantIsOnlyTheBooleanTrue() {
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"), {{"token", "t"}, {"user", kUser}});
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/auth/context"), {{"tenant", {{"super_tenant", 1}}}});
        AuthService auth;
        auth.setClient(ApiClient::createWithBaseUrl(auth, backend.baseUrl()));
        vok::test::wait(auth.login(QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(!auth.isSuperTenant());
        QVERIFY(auth.hasRole());
        QVERIFY(!auth.isMasterTenantAdmin());
    }

    // Logout must clear the local session even when the server cannot be told, and must not throw
    // for that reason.
    void logoutWhileTheBackendIsUnreachable() {
        storeSession(secrets_, QStringLiteral("tok"), QStringLiteral("acme"));
        PreferencesStore::instance().setBool(QStringLiteral("is_super_tenant"), true);
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        AuthService auth;
        vok::test::wait(auth.init());  // the context refresh fails silently
        // The stored flag is used when no fresh context can be fetched.
        QVERIFY(auth.isSuperTenant());
        auth.setClient(ApiClient::createWithBaseUrl(auth, base));
        QSignalSpy changed(&auth, &AuthService::changed);
        vok::test::wait(auth.logout());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!auth.token());
        QVERIFY(!auth.user());
        QVERIFY(!auth.isSuperTenant());
        // The tenant outlives the logout, in memory and in preferences, while token, user and flag
        // are removed.
        QCOMPARE(auth.tenantId(), std::optional<QString>(QStringLiteral("acme")));
        auto& prefs = PreferencesStore::instance();
        QVERIFY(!prefs.contains(QStringLiteral("nubra_vok_user")));
        QVERIFY(!prefs.contains(QStringLiteral("is_super_tenant")));
        QVERIFY(prefs.contains(QStringLiteral("tenant_id")));
        QVERIFY(!secrets_->contains(QStringLiteral("nubra_vok_token")));
    }

    // The false row ends with nobody signed in, the true row with a second user who is signed in
    // only in memory.
    void storeThatMissedASignInOrOutRestoresNoStaleToken_data() {
        QTest::addColumn<bool>("secondUserSignsIn");
        QTest::newRow("signed out while the store did not answer") << false;
        QTest::newRow("another user signed in while the store did not answer") << true;
    }
    // Plays several program starts against one secret store. The first user's token is saved, the
    // store then misses the logout (and, in one row, the next login), and later starts must not
    // revive that token. In the second row, accepting it would pair the second user's sign-in with
    // the first user's credentials.
    void storeThatMissedASignInOrOutRestoresNoStaleToken() {
        QFETCH(bool, secondUserSignsIn);
        PreferencesStore::instance().clear();
        PreferencesStore::instance().setString(QStringLiteral("tenant_id"), QStringLiteral("acme"));
        auto owned = std::make_unique<StallingSecretStore>();
        StallingSecretStore* store = owned.get();
        // Replaces the memory store that init() installed, so this test works through store and
        // leaves secrets_ alone.
        SecretStore::setInstance(std::move(owned));
        FakeBackend backend;
        QVERIFY(backend.start());
        int logins = 0;
        // The first login returns token-ana and later ones token-beto. The login near the end is
        // the second call in the false row and the third in the true row, so it gets token-beto in
        // both.
        backend.on(QStringLiteral("POST"), QStringLiteral("/api/login"), [&](const RecordedRequest&) {
            ++logins;
            return logins == 1 ? FakeResponse::json({{"token", "token-ana"}, {"user", sessionUser(1, "Ana")}})
                               : FakeResponse::json({{"token", "token-beto"}, {"user", sessionUser(2, "Beto")}});
        });
        {
            // The block ends this service's life, so the next one shares nothing with it but the
            // stores, as after a restart.
            AuthService auth;
            auth.setClient(ApiClient::createWithBaseUrl(auth, backend.baseUrl()));
            vok::test::wait(auth.login(QStringLiteral("ana"), QStringLiteral("x")));
            // Confirms that the token was really saved before the stall; without that there would
            // be nothing stale to find.
            QCOMPARE(store->lasting[QStringLiteral("nubra_vok_token")], QStringLiteral("token-ana"));
            store->stalled = true;  // from here on the store misses what it is told
            vok::test::wait(auth.logout());
            if (secondUserSignsIn) {
                vok::test::wait(auth.login(QStringLiteral("beto"), QStringLiteral("y")));
                QCOMPARE(auth.user()->nombre, QStringLiteral("Beto"));  // this run works from memory
            }
        }
        // Lifted before the next start, so that init() is able to remove the stale secret.
        store->stalled = false;
        // The next start finds Ana's token still in the store.
        QCOMPARE(store->lasting[QStringLiteral("nubra_vok_token")], QStringLiteral("token-ana"));
        AuthService next;
        // The store hands over the old token like a valid one, so init() has to reject it on other
        // grounds.
        vok::test::wait(next.init());
        QVERIFY2(!next.token(), qPrintable(next.token().value_or(QString())));
        QVERIFY(!next.isSignedIn());
        QVERIFY(!next.user() || !next.token());
        // The stale secret is gone and nothing of it comes back on a further start.
        QVERIFY(!store->lasting.count(QStringLiteral("nubra_vok_token")));
        AuthService third;
        // A further start shows that the rejection lasts and is not limited to one run.
        vok::test::wait(third.init());
        QVERIFY(!third.token());
        QVERIFY(!third.user());

        // A store that answers again: the next sign-in is restored as usual.
        {
            AuthService auth;
            auth.setClient(ApiClient::createWithBaseUrl(auth, backend.baseUrl()));
            vok::test::wait(auth.login(QStringLiteral("beto"), QStringLiteral("y")));
        }
        AuthService restored;
        vok::test::wait(restored.init());
        // Checked before the token and user are dereferenced below.
        QVERIFY(restored.isSignedIn());
        QCOMPARE(*restored.token(), store->lasting[QStringLiteral("nubra_vok_token")]);
        QCOMPARE(restored.user()->nombre, QStringLiteral("Beto"));
    }

    // A token found in preferences is used at once, saved in the secret store and erased from
    // preferences, all within init().
    void tokenLeftInPreferencesMovesToTheSecretStore() {
        PreferencesStore::instance().setString(QStringLiteral("nubra_vok_token"), QStringLiteral("viejo"));
        AuthService auth;
        vok::test::wait(auth.init());
        QCOMPARE(auth.token(), std::optional<QString>(QStringLiteral("viejo")));
        QVERIFY(!PreferencesStore::instance().contains(QStringLiteral("nubra_vok_token")));
        QCOMPARE(secrets_->value(QStringLiteral("nubra_vok_token")), std::optional<QString>(QStringLiteral("viejo")));
    }

    void tenantRules() {
        QCOMPARE(AuthService::normalizeTenant(QStringLiteral("  TENANT_Acme  ")), QStringLiteral("Acme"));
        // Nothing remains once the prefix is removed, so the result is empty and the prefix itself
        // is not kept as a name.
        QCOMPARE(AuthService::normalizeTenant(QStringLiteral("tenant_")), QString());
        QCOMPARE(AuthService::normalizeTenant(QStringLiteral("demo")), QStringLiteral("demo"));
        PreferencesStore::instance().setString(QStringLiteral("tenant_id"), QStringLiteral("   "));
        AuthService auth;
        // A blank stored value counts as no tenant at all, not as an empty name.
        QCOMPARE(vok::test::wait(auth.getTenant()), std::optional<QString>());
        PreferencesStore::instance().setString(QStringLiteral("tenant_id"), QStringLiteral("TENANT_Zeta"));
        // The same service sees the new value without another init(), so getTenant() reads
        // preferences on each of these calls.
        QCOMPARE(vok::test::wait(auth.getTenant()), std::optional<QString>(QStringLiteral("Zeta")));
    }

    // Shows which shapes User::fromJson accepts. Missing keys leave fields empty, ids may be
    // numeric strings, and nested records fill in ids whose own key is absent; a name of the wrong
    // type is an error.
    void userRecordRules() {
        const User a = User::fromJson(Json::parse(R"({"name":"B","empleado_id":null,"empleado":{"id":5}})"));
        // name stands in when nombre is absent.
        QCOMPARE(a.nombre, QStringLiteral("B"));
        QVERIFY(!a.empleadoId);  // the key wins, even when null
        // Neither empleado_id nor sucursal_id is present, so 7 is taken from empleado and 3 from
        // the sucursal inside it.
        const User b = User::fromJson(Json::parse(R"({"empleado":{"id":"7","sucursal":{"id":"3"}},"id":2.0})"));
        QCOMPARE(b.empleadoId, std::optional<qint64>(7));
        QCOMPARE(b.sucursalId, std::optional<qint64>(3));
        QVERIFY(!b.id);  // a real number is not an id
        QVERIFY(b.roles.isEmpty());
        QCOMPARE(User::fromJson(Json::object()).nombre, QString());
        // An empty permisos list is accepted, in contrast to the missing key that
        // malformedRepliesStoreNothing expects to be rejected.
        const User admin = User::fromJson(Json::parse(R"({"roles":[{"nombre":"admin","permisos":[]}]})"));
        QCOMPARE(admin.roles.size(), 1);
        bool threw = false;
        try {
            // A number is not converted to text here, although ids are converted from text to
            // numbers.
            User::fromJson(Json::parse(R"({"nombre":5})"));
        } catch (const MalformedReplyError&) {
            threw = true;
        }
        QVERIFY(threw);
    }

    // One row per kind of transport failure, plus rows where the cause changes the text. The kind
    // travels as an int, a type that Qt Test columns take without registration, and is cast back
    // in the test.
    void transportTexts_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("expected");
        const QString help = AuthService::certificateHelpText(QStringLiteral("api.test"));
        QTest::newRow("connect") << int(HttpError::Kind::ConnectionTimeout) << QString()
                                 << "Tiempo de espera agotado conectando a api.test. (connectionTimeout)";
        QTest::newRow("send") << int(HttpError::Kind::SendTimeout) << QString()
                              << "Tiempo de espera agotado enviando datos a api.test. (sendTimeout)";
        QTest::newRow("transform") << int(HttpError::Kind::TransformTimeout) << QString()
                                   << "Tiempo de espera agotado transformando la respuesta de api.test. (transformTimeout)";
        QTest::newRow("cancel") << int(HttpError::Kind::Cancel) << QString() << "Solicitud cancelada.";
        QTest::newRow("certificate") << int(HttpError::Kind::BadCertificate) << QString() << help;
        // A certificate failure can arrive as a plain connection error; the cause text gives it
        // away, and the certificate help replaces the connection message.
        QTest::newRow("connection with cert cause")
            << int(HttpError::Kind::ConnectionError) << "HandshakeException: CERTIFICATE_VERIFY_FAILED" << help;
        QTest::newRow("connection") << int(HttpError::Kind::ConnectionError) << "Connection refused"
                                    << "Error de conexión con api.test. (connectionError) Detalle: Connection refused";
        QTest::newRow("unknown") << int(HttpError::Kind::Unknown) << QString()
                                 << "Error desconocido conectando a api.test.";
        // No status is set on the error, so the text omits the HTTP part.
        QTest::newRow("response without status") << int(HttpError::Kind::BadResponse) << QString()
                                                  << "Respuesta inválida del servidor.";
        // A cause of 900 characters is cut to its first 800, followed by an ellipsis.
        QTest::newRow("long cause") << int(HttpError::Kind::Unknown) << QString(900, QLatin1Char('x'))
                                    << "Error desconocido conectando a api.test. Detalle: " + QString(800, QLatin1Char('x')) +
                                           QStringLiteral("…");
    }
    void transportTexts() {
        QFETCH(int, kind);
        QFETCH(QString, cause);
        QFETCH(QString, expected);
        // The message "m" and the empty URL appear in no expected text: the host api.test is taken
        // from the base URL passed below.
        HttpError e(HttpError::Kind(kind), QStringLiteral("m"), QUrl());
        e.cause = cause;
        QCOMPARE(AuthService::transportErrorToUserMessage(e, QStringLiteral("https://api.test")), expected);
    }

    void certificateHelpWording() {
        const QString help = AuthService::certificateHelpText(QStringLiteral("h"));
        QVERIFY(help.startsWith(QStringLiteral("No se pudo validar el certificado de seguridad de h. Posibles causas y soluciones:\n1) ")));
        QVERIFY(help.contains(QStringLiteral("desactive el \"escaneo HTTPS/SSL\" o la \"inspección de protocolos seguros\".")));
        // Four line breaks make five lines: the heading, then the list that starts with "1)".
        QCOMPARE(help.count(QLatin1Char('\n')), 4);
    }

private:
    MemorySecretStore* secrets_ = nullptr;
};

// Both classes declare Q_OBJECT inside this source file, so their generated meta-object code is
// pulled in by the .moc include at the end, after the class definitions it needs.
VOK_TEST(AuthInterceptorTest)
VOK_TEST(AuthServiceTest)

#include "session_tests.moc"
