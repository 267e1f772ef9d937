/*
 * Drives the application's start-up code against a fake backend and checks what it leaves behind:
 * the outcome, the filled AppServices, the debug lines and the requests sent. Preferences,
 * secrets, plugins, the base URL and the services live in process-wide objects, so init gives each
 * test empty stores and cleanup undoes the rest. A test prepares those globals first and then
 * waits on vok::startup::run, because the run works with what is already there. Title bar parsing,
 * the SQLite probe and the bundled root certificate are tested by direct calls, without a run.
 */
#include <QSignalSpy>
#include <QLayout>
#include <QTest>

#include "app_services.h"
#include "engine/plugin_registry.h"
#include "engine/plugins.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "services/mobile_push_notification_service.h"
#include "services/ntfy_notification_service.h"
#include "core/preferences_store.h"
#include "core/secret_store.h"
#include "core/tls_helper_io.h"
#include "core/toast_service.h"
#include "startup.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "shell/toast_host.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {
// Plays a Firebase plugin whose result is fixed by the text given: an empty text means success,
// any other is returned as the error.
class FakeFirebase : public vok::engine::FirebaseCorePlugin {
public:
    explicit FakeFirebase(QString failure) : failure_(std::move(failure)) {}
    QString initializeApp(const Options&) override {
        ++calls;
        return failure_;
    }
    // A failed call still raises the count, so the text must be empty as well before this turns
    // true.
    bool isInitialized() const override { return failure_.isEmpty() && calls > 0; }
    int calls = 0;

private:
    QString failure_;
};

// Empties both stores and hands back a borrowed pointer to the new secret store. SecretStore owns
// the object, so the pointer must not be used after the next setInstance call.
MemorySecretStore* freshStores() {
    PreferencesStore::instance().clear();
    auto store = std::make_unique<MemorySecretStore>();
    MemorySecretStore* raw = store.get();
    SecretStore::setInstance(std::move(store));
    return raw;
}
}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        secrets_ = freshStores();
        lines_.clear();
        // The sink captures this test object, so cleanup has to replace it with an empty one;
        // otherwise later log lines would reach an object that may be gone.
        vok::startup::setDebugSink([this](const QString& l) { lines_.append(l); });
        AppServices::instance() = AppServices{};
    }
    void cleanup() {
        vok::startup::setDebugSink({});
        vok::engine::PluginRegistry::instance().clear();
        ApiClient::setBaseUrl(QString());
        ToastService::attachGlobalHost(nullptr);
        AppServices::instance() = AppServices{};
    }

    // The flag counts only as the first argument and needs a numeric id after it. The margin is
    // optional: a missing or unreadable one gives 0, while an unreadable id rejects the whole
    // mode.
    void titleBarArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("titleBar");
        QTest::addColumn<int>("windowId");
        QTest::addColumn<int>("margin");
        QTest::newRow("id and margin") << QStringList{"web_view_title_bar", "7", "32"} << true << 7 << 32;
        QTest::newRow("id alone") << QStringList{"web_view_title_bar", "7"} << true << 7 << 0;
        QTest::newRow("bad margin") << QStringList{"web_view_title_bar", "7", "x"} << true << 7 << 0;
        QTest::newRow("id not a number") << QStringList{"web_view_title_bar", "siete"} << false << 0 << 0;
        QTest::newRow("flag alone") << QStringList{"web_view_title_bar"} << false << 0 << 0;
        QTest::newRow("none") << QStringList{} << false << 0 << 0;
        QTest::newRow("other first") << QStringList{"--x", "web_view_title_bar", "7"} << false << 0 << 0;
    }
    void titleBarArguments() {
        QFETCH(QStringList, args);
        QFETCH(bool, titleBar);
        QFETCH(int, windowId);
        QFETCH(int, margin);
        const auto mode = vok::startup::parseTitleBarArguments(args);
        QCOMPARE(mode.has_value(), titleBar);
        // Rejected rows hold 0 for id and margin as filler, since there is no mode to compare them
        // with.
        if (mode) {
            QCOMPARE(mode->windowId, windowId);
            QCOMPARE(mode->topMargin, margin);
        }
    }

    void titleBarModeStopsStartUp() {
        FakeBackend backend;
        QVERIFY(backend.start());
        ApiClient::setBaseUrl(backend.baseUrl());
        // A stored token would make an ordinary start-up call the backend, so the zero requests at
        // the end show that this mode stops before that.
        QCoro::waitFor(secrets_->write(QStringLiteral("nubra_vok_token"), QStringLiteral("t")));
        QWidget view;
        vok::startup::Context ctx;
        ctx.arguments = {QStringLiteral("web_view_title_bar"), QStringLiteral("7"), QStringLiteral("32")};
        ctx.view = &view;
        QCOMPARE(QCoro::waitFor(vok::startup::run(ctx)), vok::startup::Outcome::TitleBarOnly);
        auto* bar = view.findChild<QWidget*>(QStringLiteral("webViewTitleBar"));
        QVERIFY(bar);
        QCOMPARE(bar->property("windowId").toInt(), 7);
        QCOMPARE(view.layout()->contentsMargins().top(), 32);
        QVERIFY(!AppServices::instance().auth);
        // Requests go out through the event loop; without this wait a late one would be missed by
        // the count.
        QTest::qWait(50);
        QCOMPARE(backend.requests().size(), 0);
    }

    void normalStartUpWithAStoredSession() {
        FakeBackend backend;
        QVERIFY(backend.start());
        // A config with enabled false makes the notification client settle on the disabled status
        // checked at the end.
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config"), {{"enabled", false}});
        ApiClient::setBaseUrl(backend.baseUrl());
        QCoro::waitFor(secrets_->write(QStringLiteral("nubra_vok_token"), QStringLiteral("tok")));
        PreferencesStore::instance().setString(QStringLiteral("tenant_id"), QStringLiteral("acme"));
        PreferencesStore::instance().setBool(QStringLiteral("is_super_tenant"), true);
        PreferencesStore::instance().setString(QStringLiteral("nubra_vok_user"), QStringLiteral(R"({"id":1,"nombre":"Ana","roles":[]})"));
        auto firebase = std::make_unique<FakeFirebase>(QStringLiteral("sin parte nativa"));
        // The registry takes ownership in the next line, so the count is read through this
        // borrowed pointer, which is good until cleanup clears the registry.
        FakeFirebase* fb = firebase.get();
        vok::engine::PluginRegistry::instance().add(std::move(firebase));

        QWidget view;
        vok::startup::Context ctx;
        ctx.view = &view;
        QCOMPARE(QCoro::waitFor(vok::startup::run(ctx)), vok::startup::Outcome::Started);

        // The plugin reported an error, yet the run ended as Started: a Firebase failure is logged
        // and start-up goes on.
        QCOMPARE(fb->calls, 1);
        QVERIFY(lines_.contains(QStringLiteral("Firebase no inicializado todavía: sin parte nativa")));
        auto& services = AppServices::instance();
        QVERIFY(services.auth && services.theme && services.notifications && services.push);
        QCOMPARE(services.auth->token(), std::optional<QString>(QStringLiteral("tok")));
        QVERIFY(services.auth->isSuperTenant());  // the stored flag stays: no backend reached at start-up
        QCOMPARE(services.auth->client()->baseUrl(), backend.baseUrl());
        QVERIFY(!services.push->hasMessagingHandle());
        QVERIFY(services.push->isInitialized());
        QVERIFY(view.findChild<QWidget*>(QStringLiteral("appRoot")));
        QVERIFY(ToastService::globalHost());

        // The notification client started its refresh (the shell also reads the company for its
        // header); start-up itself checked no session with the backend.
        QTRY_VERIFY(!backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config")).isEmpty());
        const auto ntfy = backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config"));
        QCOMPARE(ntfy.first().header("authorization"), QByteArray("Bearer tok"));
        QVERIFY(backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/auth/context")).isEmpty());
        QTRY_COMPARE(services.notifications->status(), NtfyConnectionStatus::disabled);
    }

    // init left the stores empty, so there is no token: the services are still created, but
    // nothing may be sent.
    void noSessionStaysIdle() {
        FakeBackend backend;
        QVERIFY(backend.start());
        ApiClient::setBaseUrl(backend.baseUrl());
        QWidget view;
        vok::startup::Context ctx;
        ctx.view = &view;
        QCOMPARE(QCoro::waitFor(vok::startup::run(ctx)), vok::startup::Outcome::Started);
        QVERIFY(lines_.first().startsWith(QStringLiteral("Firebase no inicializado todavía: ")));  // no plugin
        QTest::qWait(100);
        QCOMPARE(backend.requests().size(), 0);
        QCOMPARE(AppServices::instance().notifications->status(), NtfyConnectionStatus::disabled);
    }

    void sqliteProbe() {
        QString error;
        QVERIFY2(vok::startup::probeSqlite(&error), qPrintable(error));
    }

    // Loads the certificate at once, then through the awaited load, then from a path that does not
    // exist. VOK_SOURCE_DIR must point to the source tree, or the first two find no file. Each
    // part resets the state before it sets its path, so none can pass on the certificates of the
    // one before.
    void bundledRootCertificate() {
        resetBundledRootCaForTests();
        setBundledRootCaPath(qEnvironmentVariable("VOK_SOURCE_DIR") + QStringLiteral("/app/assets/isrg-root-x1.pem"));
        initBundledRootCaNow();
        const auto ctx = bundledTrustContext();
        QVERIFY(ctx.has_value());
        bool found = false;
        for (const auto& cert : ctx->caCertificates())
            if (cert.subjectInfo(QSslCertificate::CommonName).contains(QStringLiteral("ISRG Root X1"))) found = true;
        QVERIFY(found);

        // Start-up only starts the load; whoever needs the trust gets it once it is there.
        resetBundledRootCaForTests();
        setBundledRootCaPath(qEnvironmentVariable("VOK_SOURCE_DIR") + QStringLiteral("/app/assets/isrg-root-x1.pem"));
        vok::test::wait(initBundledRootCa());
        std::unique_ptr<HttpClient> client(applyBundledRootCa(new HttpClient(QStringLiteral("http://127.0.0.1:1"))));
        const auto later = bundledTrustContext();
        QVERIFY(later.has_value());
        QCOMPARE(later->caCertificates().size(), ctx->caCertificates().size());

        resetBundledRootCaForTests();
        setBundledRootCaPath(QStringLiteral("/nonexistent/cert.pem"));
        initBundledRootCaNow();
        QVERIFY(!bundledTrustContext().has_value());  // silently absent
        // Leaves no path and no loaded trust behind for tests that run later in the process.
        resetBundledRootCaForTests();
        setBundledRootCaPath(QString());
    }

private:
    MemorySecretStore* secrets_ = nullptr;
    QStringList lines_;
};

VOK_TEST(StartupTest)

#include "startup_tests.moc"
