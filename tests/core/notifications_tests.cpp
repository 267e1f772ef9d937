#include <QSignalSpy>
#include <QTest>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "services/mobile_push_notification_service.h"
#include "services/ntfy_notification_service.h"
#include "core/preferences_store.h"
#include "core/secret_store.h"
#include "core/toast_service.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "shell/toast_host.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {
QString line(const Json& j) { return QString::fromStdString(j.dump()); }
Json msg(const std::string& id, const std::string& text, int priority = 3, const std::string& title = "") {
    return {{"event", "message"}, {"id", id}, {"time", 1700000000}, {"message", text}, {"priority", priority}, {"title", title}};
}
}  // namespace

class NtfyNotificationServiceTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        PreferencesStore::instance().clear();
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    }
    void cleanup() {
        ToastService::attachGlobalHost(nullptr);
        ApiClient::setBaseUrl(QString());
    }

    void configRules() {
        auto c = NtfyNotificationConfig::fromJson(Json::parse(
            "{\"enabled\":1,\"server_url\":\"https://n.test//\",\"poll_timeout_seconds\":\"x\",\"topics\":[\"a\",\" \",3],\"scopes\":{\"tenant\":\"a\",\"personal\":\"p\",\"roles\":{\"Admin\":\"r1\",\"Caja\":\"\"}}}"));
        QVERIFY(!c.enabled);
        QCOMPARE(c.server_url, QStringLiteral("https://n.test"));
        QCOMPARE(c.poll_timeout_seconds, 25);
        QCOMPARE(c.topics, QStringList({QStringLiteral("a"), QStringLiteral("3")}));
        QCOMPARE(c.brand_name, QStringLiteral("Nubra Notifica"));
        QCOMPARE(c.labelOf(QStringLiteral("a")), std::optional<QString>(QStringLiteral("Empresa")));
        QCOMPARE(c.labelOf(QStringLiteral("r1")), std::optional<QString>(QStringLiteral("Rol: Admin")));
        QVERIFY(!c.isUsable());
        QCOMPARE(NtfyNotificationConfig::fromJson(Json::parse("{\"poll_timeout_seconds\":10}")).poll_timeout_seconds, 10);
    }

    void pollTimeoutIsBounded_data() {
        QTest::addColumn<QString>("value");  // as JSON
        QTest::addColumn<int>("seconds");
        QTest::newRow("usual") << "10" << 10;
        QTest::newRow("as text") << "\" 40 \"" << 40;
        QTest::newRow("an hour") << "3600" << 3600;
        QTest::newRow("past an hour") << "3000000" << 3600;
        QTest::newRow("past an hour as text") << "\"3000000\"" << 3600;
        QTest::newRow("past any integer") << "\"99999999999999999999\"" << 25;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("negative") << "-5" << 1;
        QTest::newRow("a real") << "2.5" << 25;
    }
    void pollTimeoutIsBounded() {
        QFETCH(QString, value);
        QFETCH(int, seconds);
        const auto c = NtfyNotificationConfig::fromJson(Json::parse("{\"poll_timeout_seconds\":" + value.toStdString() + "}"));
        QCOMPARE(c.poll_timeout_seconds, seconds);
    }

    void negativePollTimeoutStillWaits() {
        FakeBackend backend;
        QVERIFY(backend.start());
        ApiClient::setBaseUrl(backend.baseUrl());
        const Json config = {{"enabled", true}, {"server_url", (backend.baseUrl() + "/ntfy").toStdString()},
                             {"topics", {"t1"}}, {"poll_timeout_seconds", -5}};
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config"), config);
        backend.setNeverAnswer(QStringLiteral("GET"), QStringLiteral("/ntfy/t1/json"));
        vok::test::wait(SecretStore::instance().write(QStringLiteral("nubra_vok_token"), QStringLiteral("tok")));
        AuthService auth;
        vok::test::wait(auth.init());
        NtfyNotificationService service(auth);
        QTRY_COMPARE(service.status(), NtfyConnectionStatus::connecting);
        QTRY_VERIFY(!backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/ntfy/t1/json")).isEmpty());
        QTest::qWait(500);
        // One poll waiting for its reply (at least a second and the 5 s margin), not one after another.
        QCOMPARE(backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/ntfy/t1/json")).size(), 1);
    }

    void itemTexts() {
        NtfyNotificationItem i = NtfyNotificationItem::fromJson(Json::parse("{\"id\":\"1\",\"message\":\"  \"}"));
        QCOMPARE(i.headline(), QStringLiteral("Nueva notificación"));
        QCOMPARE(i.preview(), QStringLiteral("Nueva notificación"));
        QCOMPARE(i.priority, 3);
        QVERIFY(qAbs(i.time.secsTo(QDateTime::currentDateTime())) < 5);  // stamped on arrival
        i.message = QString(120, QLatin1Char('a'));
        QCOMPARE(i.preview(), QString(120, QLatin1Char('a')));
        i.message = QString(121, QLatin1Char('a'));
        QCOMPARE(i.preview(), QString(120, QLatin1Char('a')) + QStringLiteral("..."));
    }

    void consumingPolls() {
        QWidget window;
        auto* host = new ToastHost(&window);
        ToastService::attachGlobalHost(host);
        AuthService auth;
        NtfyNotificationService service(auth);

        QVERIFY(service.consumePollResponse(line(msg("a", "uno", 5, "Alerta")) + "\r\n" + line(msg("b", "dos", 4))));
        QCOMPARE(service.unreadCount(), 2);
        QCOMPARE(service.messages().first().id, QStringLiteral("b"));
        QCOMPARE(host->currentText(), QStringLiteral("dos"));
        QCOMPARE(host->currentKind(), ToastHost::Kind::Neutral);
        QVERIFY(service.consumePollResponse(line(msg("c", "tres", 5, "Alerta"))));
        QCOMPARE(host->currentText(), QStringLiteral("Alerta: tres"));
        QCOMPARE(host->currentKind(), ToastHost::Kind::Error);

        // A repeated id moves the markers only.
        Json again = msg("a", "uno");
        again["time"] = 1800000000;
        QVERIFY(!service.consumePollResponse(line(again)));
        QCOMPARE(service.unreadCount(), 3);
        QCOMPARE(service.lastMessageId(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(service.sinceSeconds(), std::optional<qint64>(1800000000));
        // Empty id or blank text: skipped, markers unchanged.
        QVERIFY(!service.consumePollResponse(line(msg("", "x")) + "\n" + line(msg("z", "  "))));
        QCOMPARE(service.lastMessageId(), std::optional<QString>(QStringLiteral("a")));

        // Delete by sequence id falling back to the id.
        QVERIFY(service.consumePollResponse(line({{"event", "message_delete"}, {"sequence_id", "b"}})));
        QCOMPARE(service.messages().size(), 2);

        // The 41st pushes the oldest out; the count keeps growing.
        QString many;
        for (int n = 0; n < 40; ++n) many += line(msg("m" + std::to_string(n), "x")) + "\n";
        QVERIFY(service.consumePollResponse(many));
        QCOMPARE(service.messages().size(), 40);
        QCOMPARE(service.unreadCount(), 43);
        QCOMPARE(service.messages().last().id, QStringLiteral("m0"));

        QSignalSpy changed(&service, &NtfyNotificationService::changed);
        service.clearUnread();
        service.clearUnread();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(service.unreadCount(), 0);

        bool threw = false;
        try {
            service.consumePollResponse(QStringLiteral("{roto"));
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
    }

    void followsTheSessionAndPolls() {
        FakeBackend backend;
        QVERIFY(backend.start());
        ApiClient::setBaseUrl(backend.baseUrl());
        const Json config = {{"enabled", true}, {"server_url", (backend.baseUrl() + "/ntfy/").toStdString()},
                             {"topics", {"t1", "t2"}}, {"brand_name", "Avisos"}};
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config"), config);
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"),
                       {{"token", "tok"}, {"user", {{"nombre", "Ana"}}}});
        int polls = 0;
        backend.on(QStringLiteral("GET"), QStringLiteral("/ntfy/*"), [&polls](const RecordedRequest&) {
            ++polls;
            const QByteArray body = polls == 1 ? QByteArray::fromStdString(msg("n1", "Hola").dump() + "\n") : QByteArray();
            return FakeResponse::text(body, 200, "application/x-ndjson; charset=utf-8");
        });
        AuthService auth;
        auth.setClient(ApiClient::create(auth));
        NtfyNotificationService service(auth);
        service.setPausesForTests(50, 50);
        QCOMPARE(service.status(), NtfyConnectionStatus::disabled);

        vok::test::wait(auth.login(QStringLiteral("a"), QStringLiteral("b")));
        QTRY_COMPARE(service.status(), NtfyConnectionStatus::connected);
        QTRY_VERIFY(polls >= 2);
        QCOMPARE(service.brandName(), QStringLiteral("Avisos"));
        QCOMPARE(service.unreadCount(), 1);
        const RecordedRequest firstPoll = backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/ntfy/t1,t2/json")).first();
        QCOMPARE(firstPoll.queryValue(QStringLiteral("poll")), QStringLiteral("1"));
        QVERIFY(!firstPoll.queryValue(QStringLiteral("since")).isEmpty());
        QVERIFY(!firstPoll.hasHeader("authorization"));  // no credential goes to the ntfy server
        const RecordedRequest second = backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/ntfy/t1,t2/json")).at(1);
        QCOMPARE(second.queryValue(QStringLiteral("since")), QStringLiteral("n1"));

        vok::test::wait(auth.logout());
        QTRY_COMPARE(service.status(), NtfyConnectionStatus::disabled);
        QCOMPARE(service.unreadCount(), 0);
        QVERIFY(service.messages().isEmpty());
        QVERIFY(!service.config());
        const int after = polls;
        QTest::qWait(200);
        QVERIFY(polls <= after + 1);  // the old loop stops
    }

    void configFailureIsAnError() {
        FakeBackend backend;
        QVERIFY(backend.start());
        ApiClient::setBaseUrl(backend.baseUrl());
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config"), {{"message", "Sin permiso"}}, 403);
        vok::test::wait(SecretStore::instance().write(QStringLiteral("nubra_vok_token"), QStringLiteral("tok")));
        AuthService auth;
        vok::test::wait(auth.init());
        NtfyNotificationService service(auth);  // a stored token: refresh at once
        QTRY_COMPARE(service.status(), NtfyConnectionStatus::error);
        QCOMPARE(service.lastError(), std::optional<QString>(QStringLiteral("Sin permiso")));
    }

    void pushServiceInitialisesOnce() {
        AuthService auth;
        MobilePushNotificationService push(auth, false);
        QVERIFY(!push.isInitialized());
        vok::test::wait(push.initialize());
        vok::test::wait(push.initialize());
        QVERIFY(push.isInitialized());
        QVERIFY(!push.hasMessagingHandle());
    }
};

VOK_TEST(NtfyNotificationServiceTest)

#include "notifications_tests.moc"
