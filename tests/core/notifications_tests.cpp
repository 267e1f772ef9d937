/*
 * Exercises the ntfy notification service from its configuration to the messages, unread count,
 * status and toasts it produces, with a short check of the mobile push service at the end. Some
 * cases feed text straight to consumePollResponse; others run the real loop, in which a signed-in
 * session fetches the config from a fake backend and then polls the topics at the configured
 * address. The preferences, secret store, toast host and API base address are shared by the
 * process, so they are reset around each test. The session must be in place before polling can
 * start, and the short pauses set by the tests keep the loop quick.
 */
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "services/mobile_push_notification_service.h"
#include "services/ntfy_notification_service.h"
#include "core/preferences_store.h"
#include "core/secret_store.h"
#include "core/toast_service.h"
#include "support/backend/fake_backend.h"
#include "support/ntfy_run.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "shell/toast_host.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::NtfyRun;

namespace {
// dump() without an indent puts the object on one line and escapes line breaks in its texts, as a
// stream of one object per line needs.
QString line(const Json& j) { return QString::fromStdString(j.dump()); }

// An ntfy server that answers each poll with its headers and then a blank every 200 ms,
// never finishing the body.
class TricklingNtfy : public QObject {
public:
    // Listens on a port the system picks. Connections are noted when they arrive, so the gap
    // between two arrivals shows how long the earlier poll was kept.
    TricklingNtfy() {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                arrivals << clock.elapsed();
                sockets << s;
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                    s->readAll();
                    // A request may arrive in several pieces, each with its own readyRead; the
                    // property lets the headers go out once.
                    if (s->property("answered").toBool()) return;
                    s->setProperty("answered", true);
                    // At one byte every 200 ms, the 100000 bytes announced would take 20000 s, so
                    // the poll can only end from the client's side.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
                });
            }
        });
        // A socket may have been deleted or closed by now, hence the guarded pointer and the state
        // check. No blank goes out before the headers, where it would spoil the status line.
        QObject::connect(&tick, &QTimer::timeout, this, [this] {
            for (const QPointer<QTcpSocket>& s : sockets)
                if (s && s->state() == QAbstractSocket::ConnectedState && s->property("answered").toBool()) s->write(" ");
        });
        tick.start(200);
        // Started in the constructor, before the event loop can deliver a connection, so elapsed()
        // has a start to count from.
        clock.start();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/ntfy").arg(server.serverPort()); }

    QTcpServer server;
    QTimer tick;
    QElapsedTimer clock;
    // Guarded pointers, because the sockets belong to the server and may go before this list does.
    QList<QPointer<QTcpSocket>> sockets;
    // Milliseconds on `clock`, one entry for each connection, in order of arrival.
    QList<qint64> arrivals;
    int connections = 0;
};

// An ntfy message event with a fixed time, so a test that needs a newer one must set "time"
// itself. Without a title the toast shows the text alone.
Json msg(const std::string& id, const std::string& text, int priority = 3, const std::string& title = "") {
    return {{"event", "message"}, {"id", id}, {"time", 1700000000}, {"message", text}, {"priority", priority}, {"title", title}};
}
}  // namespace

// Works on process-wide state, so each test builds its own service and session and relies on
// init() and cleanup() for the rest.
class NtfyNotificationServiceTest : public QObject {
    Q_OBJECT
private slots:
    // Without a fresh in-memory store, a token written by one test would sign the next one in.
    void init() {
        PreferencesStore::instance().clear();
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    }
    void cleanup() {
        // The toast host belongs to a window local to its test, so it must not stay attached for
        // the next one.
        ToastService::attachGlobalHost(nullptr);
        ApiClient::setBaseUrl(QString());
    }

    void configRules() {
        // One config with many flaws: 1 is no boolean and leaves the service off, both slashes at
        // the end of the address go, "x" falls back to 25 s, the blank topic is dropped and the
        // number 3 becomes the text "3".
        auto c = NtfyNotificationConfig::fromJson(Json::parse(
            "{\"enabled\":1,\"server_url\":\"https://n.test//\",\"poll_timeout_seconds\":\"x\",\"topics\":[\"a\",\" \",3],\"scopes\":{\"tenant\":\"a\",\"personal\":\"p\",\"roles\":{\"Admin\":\"r1\",\"Caja\":\"\"}}}"));
        QVERIFY(!c.enabled);
        QCOMPARE(c.server_url, QStringLiteral("https://n.test"));
        QCOMPARE(c.poll_timeout_seconds, 25);
        QCOMPARE(c.topics, QStringList({QStringLiteral("a"), QStringLiteral("3")}));
        QCOMPARE(c.brand_name, QStringLiteral("Nubra Notifica"));
        // The label comes from the scope whose topic matches: the tenant scope names "a", and the
        // role scope puts the role's name after "Rol: ".
        QCOMPARE(c.labelOf(QStringLiteral("a")), std::optional<QString>(QStringLiteral("Empresa")));
        QCOMPARE(c.labelOf(QStringLiteral("r1")), std::optional<QString>(QStringLiteral("Rol: Admin")));
        // Address and topics are there, but a config that is not enabled is not usable.
        QVERIFY(!c.isUsable());
        QCOMPARE(NtfyNotificationConfig::fromJson(Json::parse("{\"poll_timeout_seconds\":10}")).poll_timeout_seconds, 10);
    }

    void pollTimeoutIsBounded_data() {
        // The value is raw JSON put into the document as it stands, so a row can give a number or,
        // with its own quotes, a text.
        QTest::addColumn<QString>("value");  // as JSON
        QTest::addColumn<int>("seconds");
        QTest::newRow("usual") << "10" << 10;
        QTest::newRow("as text") << "\" 40 \"" << 40;
        QTest::newRow("an hour") << "3600" << 3600;
        // Whole numbers are held between 1 and 3600: 3000000 becomes 3600, and 0 and -5 become 1.
        QTest::newRow("past an hour") << "3000000" << 3600;
        QTest::newRow("past an hour as text") << "\"3000000\"" << 3600;
        // A text too large for an integer cannot be read, so it gets the default of 25 and not the
        // upper bound.
        QTest::newRow("past any integer") << "\"99999999999999999999\"" << 25;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("negative") << "-5" << 1;
        // A fraction is not rounded to 2 or 3 either; it counts as unreadable and gives 25.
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
        // The poll is left hanging, so a second request could only come from the service giving up
        // on the first.
        backend.setNeverAnswer(QStringLiteral("GET"), QStringLiteral("/ntfy/t1/json"));
        // The token has to be stored before auth.init(), which restores the session from it; the
        // service then starts without a login.
        vok::test::wait(SecretStore::instance().write(QStringLiteral("nubra_vok_token"), QStringLiteral("tok")));
        AuthService auth;
        vok::test::wait(auth.init());
        NtfyNotificationService service(auth);
        QTRY_COMPARE(service.status(), NtfyConnectionStatus::connecting);
        QTRY_VERIFY(!backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/ntfy/t1/json")).isEmpty());
        // Half a second is far below the limit of the first poll, yet long enough for a loop
        // without a wait to send many more.
        QTest::qWait(500);
        // One poll waiting for its reply (at least a second and the 5 s margin), not one after another.
        QCOMPARE(backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/ntfy/t1/json")).size(), 1);
    }

    void itemTexts() {
        // A blank message with no title falls back to a fixed text, and a missing priority reads
        // as 3.
        NtfyNotificationItem i = NtfyNotificationItem::fromJson(Json::parse("{\"id\":\"1\",\"message\":\"  \"}"));
        QCOMPARE(i.headline(), QStringLiteral("Nueva notificación"));
        QCOMPARE(i.preview(), QStringLiteral("Nueva notificación"));
        QCOMPARE(i.priority, 3);
        QVERIFY(qAbs(i.time.secsTo(QDateTime::currentDateTime())) < 5);  // stamped on arrival
        i.message = QString(120, QLatin1Char('a'));
        // The cut comes after 120 characters: a text of exactly 120 stays whole, and one of 121
        // loses its last character and gains three dots.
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

        // Both line endings are accepted, here CRLF. The newest message stands first in the list,
        // and with two in one poll the toast left showing is the last, "dos", whose priority 4 is
        // not an error.
        QVERIFY(service.consumePollResponse(line(msg("a", "uno", 5, "Alerta")) + "\r\n" + line(msg("b", "dos", 4))));
        QCOMPARE(service.unreadCount(), 2);
        QCOMPARE(service.messages().first().id, QStringLiteral("b"));
        QCOMPARE(host->currentText(), QStringLiteral("dos"));
        QCOMPARE(host->currentKind(), ToastHost::Kind::Neutral);
        QVERIFY(service.consumePollResponse(line(msg("c", "tres", 5, "Alerta"))));
        // With a title the toast reads "title: text", and priority 5 turns it into an error toast.
        QCOMPARE(host->currentText(), QStringLiteral("Alerta: tres"));
        QCOMPARE(host->currentKind(), ToastHost::Kind::Error);

        // A repeated id moves the markers only.
        Json again = msg("a", "uno");
        again["time"] = 1800000000;
        // False means that nothing was added, though the id and the time to poll from have moved
        // on.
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
        // Two messages were left, so 40 more make 42 and the oldest two, a and c, go. m0 is then
        // the last of 40, and the unread count is 3 + 40 = 43.
        QVERIFY(service.consumePollResponse(many));
        QCOMPARE(service.messages().size(), 40);
        QCOMPARE(service.unreadCount(), 43);
        QCOMPARE(service.messages().last().id, QStringLiteral("m0"));

        QSignalSpy changed(&service, &NtfyNotificationService::changed);
        service.clearUnread();
        // The second call finds nothing to clear and must not signal a change.
        service.clearUnread();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(service.unreadCount(), 0);

        bool threw = false;
        try {
            // A broken line is thrown to the caller; the polling loop is what turns it into a
            // status and an error text.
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
        // The slash at the end of the address must not be doubled in the poll's path, which is
        // checked below as /ntfy/t1,t2/json.
        const Json config = {{"enabled", true}, {"server_url", (backend.baseUrl() + "/ntfy/").toStdString()},
                             {"topics", {"t1", "t2"}}, {"brand_name", "Avisos"}};
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config"), config);
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/login"),
                       {{"token", "tok"}, {"user", {{"nombre", "Ana"}}}});
        int polls = 0;
        backend.on(QStringLiteral("GET"), QStringLiteral("/ntfy/*"), [&polls](const RecordedRequest&) {
            ++polls;
            // Only the first poll brings a message; the later ones are empty, so the unread count
            // stays at 1 however many polls run.
            const QByteArray body = polls == 1 ? QByteArray::fromStdString(msg("n1", "Hola").dump() + "\n") : QByteArray();
            return FakeResponse::text(body, 200, "application/x-ndjson; charset=utf-8");
        });
        AuthService auth;
        // login() goes through the client, so the session needs one before it is called.
        auth.setClient(ApiClient::create(auth));
        NtfyNotificationService service(auth);
        // Pauses of 50 ms let the second poll come soon after the first.
        service.setPausesForTests(50, 50);
        QCOMPARE(service.status(), NtfyConnectionStatus::disabled);

        vok::test::wait(auth.login(QStringLiteral("a"), QStringLiteral("b")));
        QTRY_COMPARE(service.status(), NtfyConnectionStatus::connected);
        QTRY_VERIFY(polls >= 2);
        QCOMPARE(service.brandName(), QStringLiteral("Avisos"));
        QCOMPARE(service.unreadCount(), 1);
        // Both topics travel in one request, joined by a comma.
        const RecordedRequest firstPoll = backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/ntfy/t1,t2/json")).first();
        QCOMPARE(firstPoll.queryValue(QStringLiteral("poll")), QStringLiteral("1"));
        // Before any message has been received there is still a starting point in "since"; an
        // empty one is not sent.
        QVERIFY(!firstPoll.queryValue(QStringLiteral("since")).isEmpty());
        QVERIFY(!firstPoll.hasHeader("authorization"));  // no credential goes to the ntfy server
        const RecordedRequest second = backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/ntfy/t1,t2/json")).at(1);
        // After n1 arrived, its id replaces the first starting point, so the server only has to
        // send what came later.
        QCOMPARE(second.queryValue(QStringLiteral("since")), QStringLiteral("n1"));

        // Signing out turns the channel off and also empties the messages, the count and the
        // config, so the next user sees none of them.
        vok::test::wait(auth.logout());
        QTRY_COMPARE(service.status(), NtfyConnectionStatus::disabled);
        QCOMPARE(service.unreadCount(), 0);
        QVERIFY(service.messages().isEmpty());
        QVERIFY(!service.config());
        const int after = polls;
        QTest::qWait(200);
        // One poll may already have been on its way. A loop still alive would have room for
        // several in 200 ms at pauses of 50 ms.
        QVERIFY(polls <= after + 1);  // the old loop stops
    }

    void configFailureIsAnError() {
        FakeBackend backend;
        QVERIFY(backend.start());
        ApiClient::setBaseUrl(backend.baseUrl());
        // The refusal carries a message of its own, and that text is what lastError() must give.
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config"), {{"message", "Sin permiso"}}, 403);
        vok::test::wait(SecretStore::instance().write(QStringLiteral("nubra_vok_token"), QStringLiteral("tok")));
        AuthService auth;
        vok::test::wait(auth.init());
        NtfyNotificationService service(auth);  // a stored token: refresh at once
        QTRY_COMPARE(service.status(), NtfyConnectionStatus::error);
        QCOMPARE(service.lastError(), std::optional<QString>(QStringLiteral("Sin permiso")));
    }

    // A server that trickles bytes cannot hold a poll open: at the poll's whole limit it
    // ends, the channel reads as connecting and the next poll goes at once.
    void aTricklingServerEndsThePollAtItsLimit() {
        TricklingNtfy ntfy;
        NtfyRun run({{"enabled", true}, {"server_url", ntfy.url().toStdString()}, {"topics", {"t1"}},
                     {"poll_timeout_seconds", 1}},
                    {}, 50, 50, 0);
        // A second connection proves that the first poll was given up, since the server never
        // completes a body.
        QTRY_VERIFY_WITH_TIMEOUT(ntfy.connections >= 2, 6000);
        // The first poll lasted its limit (1 s, bytes arriving all along), not longer.
        QVERIFY2(ntfy.arrivals[1] - ntfy.arrivals[0] < 1900, qPrintable(QString::number(ntfy.arrivals[1] - ntfy.arrivals[0])));
        // The lower bound shows that the poll was not dropped as soon as the headers came; it
        // leaves 100 ms for the timers.
        QVERIFY(ntfy.arrivals[1] - ntfy.arrivals[0] >= 900);
        // Running into the limit is the normal end of a quiet poll, so it leaves no error behind.
        QCOMPARE(run.service->status(), NtfyConnectionStatus::connecting);
        QVERIFY(!run.service->lastError());
    }

    // A refused poll is an error, and the next one waits for the pause.
    void aRefusedPollWaitsBeforeTheNext() {
        NtfyRun run({{"enabled", true}, {"topics", {"t1"}}},
                    [](const RecordedRequest&) { return FakeResponse::json({{"error", "no"}}, 404); }, 50, 600);
        QTRY_COMPARE(run.service->status(), NtfyConnectionStatus::error);
        QCOMPARE(run.service->lastError(), std::optional<QString>(QStringLiteral("Canal desconectado: ntfy respondió HTTP 404.")));
        QTest::qWait(300);
        // After 300 ms the short pause of 50 ms is long over but the one of 600 ms is not, so a
        // second poll here would mean the wrong pause was used.
        QCOMPARE(run.polls().size(), 1);
        QTRY_COMPARE(run.polls().size(), 2);
    }

    // Lines before one that is no JSON, or no JSON object, stay applied; the poll ends in
    // an error that the centre tells.
    void linesBeforeABrokenOneStay_data() {
        QTest::addColumn<QByteArray>("broken");
        QTest::addColumn<QString>("why");
        // Two different reasons are told apart: text that does not parse at all, and valid JSON
        // that is a list, a text or a number.
        QTest::newRow("no JSON") << QByteArray("x{") << QStringLiteral("Línea de ntfy que no es JSON válido.");
        QTest::newRow("a list") << QByteArray("[1,2,3]") << QStringLiteral("Línea de ntfy que no es un objeto JSON.");
        QTest::newRow("a text") << QByteArray("\"a\"") << QStringLiteral("Línea de ntfy que no es un objeto JSON.");
        QTest::newRow("a number") << QByteArray("7") << QStringLiteral("Línea de ntfy que no es un objeto JSON.");
    }
    void linesBeforeABrokenOneStay() {
        QFETCH(QByteArray, broken);
        QFETCH(QString, why);
        NtfyRun run({{"enabled", true}, {"topics", {"t1"}}},
                    [broken](const RecordedRequest&) {
                        const QByteArray body = QByteArray::fromStdString(msg("a", "uno").dump() + "\n" +
                                                                          msg("b", "dos").dump() + "\n") +
                                                broken + "\n";
                        return FakeResponse::text(body, 200, "application/x-ndjson");
                    },
                    50, 5000);
        // The pause of 5000 ms after the failure keeps the next poll away, so the status stays at
        // error while the checks run.
        QTRY_COMPARE(run.service->status(), NtfyConnectionStatus::error);
        // Both messages came in the same body as the broken line, so they must have been applied
        // before it was reached.
        QCOMPARE(run.service->messages().size(), 2);
        QCOMPARE(run.service->lastError(), std::optional<QString>(QStringLiteral("Canal desconectado: ") + why));
    }

    // The body's charset: UTF-8 for JSON without one, the named one, else Latin-1.
    void textArrivesIntactInEveryCharset_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("json without charset") << QByteArray("application/json") << true;
        QTest::newRow("latin-1 named") << QByteArray("text/plain; charset=iso-8859-1") << false;
        QTest::newRow("text without charset") << QByteArray("text/plain") << false;
        QTest::newRow("utf-8 named") << QByteArray("text/plain; charset=utf-8") << true;
    }
    void textArrivesIntactInEveryCharset() {
        // The word has an "ñ", one byte in Latin-1 and two in UTF-8, so reading the body in the
        // wrong charset changes the text.
        QFETCH(QByteArray, type);
        QFETCH(bool, utf8);
        NtfyRun run({{"enabled", true}, {"topics", {"t1"}}}, [type, utf8](const RecordedRequest&) {
            // Two lines: a stream of objects, never one JSON document, whatever the type says.
            const QString text = line(msg("n", "señal")) + QLatin1Char('\n') + line(msg("m", "otra")) + QLatin1Char('\n');
            return FakeResponse::text(utf8 ? text.toUtf8() : text.toLatin1(), 200, type);
        });
        QTRY_COMPARE(run.service->messages().size(), 2);
        // The newest stands first, so the first line of the body is the last message.
        QCOMPARE(run.service->messages().last().message, QStringLiteral("señal"));
    }

    // The topics are segments of the server's path, each encoded; the query is the poll's own.
    void thePollAddressKeepsTheServersPath() {
        NtfyRun run({{"enabled", true}, {"topics", {"a b", "c"}}});
        // Replaces the config that the run started with; refresh() then fetches it again and
        // restarts from the new address.
        run.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config"),
                           {{"enabled", true}, {"server_url", (run.backend.baseUrl() + "/ntfy?k=1").toStdString()},
                            {"topics", {"a b", "c"}}});
        vok::test::wait(run.service->refresh());
        QTRY_VERIFY(!run.polls(QStringLiteral("/ntfy/a b,c/json")).isEmpty());
        const RecordedRequest poll = run.polls(QStringLiteral("/ntfy/a b,c/json")).first();
        // The space is encoded but the comma between the topics is not, since it is what separates
        // them.
        QVERIFY2(poll.target.startsWith(QStringLiteral("/ntfy/a%20b,c/json?")), qPrintable(poll.target));
        // The server address had its own "k=1", which must not reach the poll.
        QCOMPARE(poll.queryKeys(), (QStringList{QStringLiteral("poll"), QStringLiteral("since")}));
        QCOMPARE(run.service->buildPollUrl().fragment(), QString());
        // "?" and "#" stay inside their topic.
        run.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/notifications/ntfy/config"),
                           {{"enabled", true}, {"server_url", (run.backend.baseUrl() + "/ntfy").toStdString()},
                            {"topics", {"x?y", "z#w"}}});
        vok::test::wait(run.service->refresh());
        const QString address = run.service->buildPollUrl().toString(QUrl::FullyEncoded);
        // Unencoded, the "?" would start the query early and the "#" would cut off the rest of the
        // address as a fragment.
        QVERIFY2(address.contains(QStringLiteral("/ntfy/x%3Fy,z%23w/json?poll=1&since=")), qPrintable(address));
    }

    // A reply that arrives after the sign-out changes nothing.
    void aLateReplyAfterSignOutChangesNothing() {
        NtfyRun run({{"enabled", true}, {"topics", {"t1"}}}, [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::text(QByteArray::fromStdString(msg("tarde", "tarde").dump() + "\n"), 200,
                                                "application/json");
            // Long enough for the sign-out to happen while the poll is still waiting for its
            // reply.
            r.delayMs = 400;
            return r;
        });
        QTRY_VERIFY(!run.polls().isEmpty());
        vok::test::wait(run.auth->logout());
        // Checked without waiting: the status is already off when logout() returns.
        QCOMPARE(run.service->status(), NtfyConnectionStatus::disabled);
        // 700 ms is well past the delay of 400 ms, so the reply has had its time to arrive and be
        // applied by mistake.
        QTest::qWait(700);
        QVERIFY(run.service->messages().isEmpty());
        QCOMPARE(run.service->unreadCount(), 0);
        QCOMPARE(run.service->status(), NtfyConnectionStatus::disabled);
    }

    void pushServiceInitialisesOnce() {
        AuthService auth;
        MobilePushNotificationService push(auth, false);
        QVERIFY(!push.isInitialized());
        vok::test::wait(push.initialize());
        // The second call must finish normally and leave the service initialised, with no
        // messaging handle made by either.
        vok::test::wait(push.initialize());
        QVERIFY(push.isInitialized());
        QVERIFY(!push.hasMessagingHandle());
    }
};

VOK_TEST(NtfyNotificationServiceTest)

#include "notifications_tests.moc"
