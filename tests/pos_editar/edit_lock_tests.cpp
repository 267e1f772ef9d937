/*
 * Drives EditLock over HTTP against a fake backend and checks which edit-lock requests leave and
 * what state stays behind. Each test builds its own LockFixture, acquires a lock or is refused
 * one, then varies the interval, the clock, the reply or the sale id and counts the recorded
 * requests. The fixture's callbacks read its fields when they run, so a test may change lockReply
 * or ventaId after construction. Checks that nothing more is sent use a fixed wait, since there is
 * no event to wait for.
 */
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include "core/http_client.h"
#include "screens/ventas/editor/edit_lock.h"
#include "services/ventas_service.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// A lock on sale 42 over a plain client of the fake backend; `lost` records the notices.
struct LockFixture {
    // Members are destroyed in reverse order, so the lock goes before the service it calls, the
    // service before its client and the client before the backend.
    FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<VentasService> ventas;
    std::unique_ptr<EditLock> lock;
    qint64 ventaId = 42;
    QStringList lost;
    Json lockReply = {{"lock", {{"token", "t1"}, {"expires_at", "2099-01-01T00:00:00Z"}}}};

    LockFixture() {
        backend.start();
        // This client asks for plain "/ventas/..." paths, so the prefix is emptied to match the
        // routes below.
        backend.setApiPrefix(QString());
        backend.on("POST", "/ventas/42/edit-lock/acquire",
                   [this](const RecordedRequest&) { return FakeResponse::json(lockReply); });
        backend.on("POST", "/ventas/42/edit-lock/heartbeat",
                   [this](const RecordedRequest&) { return FakeResponse::json(lockReply); });
        backend.onJson("POST", "/ventas/42/edit-lock/release", Json::object());
        http = std::make_unique<HttpClient>(backend.baseUrl());
        ventas = std::make_unique<VentasService>(*http);
        lock = std::make_unique<EditLock>(*ventas, [this] { return ventaId; });
        // An hour between ticks keeps the timer out of the tests that do not shorten it.
        lock->setIntervalMs(3600 * 1000);
        lock->setLostHandler([this](QString m) -> QCoro::Task<void> {
            lost << m;
            co_return;
        });
    }
    QList<RecordedRequest> sent(const char* what) const {
        return backend.requestsTo("POST", QStringLiteral("/ventas/42/edit-lock/") + QLatin1String(what));
    }
};

}  // namespace

class EditLockTest : public QObject {
    Q_OBJECT
private slots:
    // The 400 ms reply outlasts several 40 ms ticks: about six come due in the 250 ms wait, yet
    // the count stays at one. The second renewal follows once the first has been answered.
    void ticksRenewWithTheHeldTokenOneAtATime() {
        LockFixture f;
        QVERIFY(vok::test::wait(f.lock->acquire()));
        QCOMPARE(f.sent("acquire").front().body, QByteArray("{}"));
        QVERIFY(f.lock->heartbeatActivo());
        f.backend.setDelay("POST", "/ventas/42/edit-lock/heartbeat", 400);
        f.lock->setIntervalMs(40);
        f.lock->startHeartbeat();
        QTRY_COMPARE(f.sent("heartbeat").size(), 1);
        QTest::qWait(250);  // several ticks while the first renewal is out
        QCOMPARE(f.sent("heartbeat").size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(f.sent("heartbeat").size(), 2, 3000);
        for (const RecordedRequest& r : f.sent("heartbeat")) QCOMPARE(r.body, QByteArray(R"({"edit_lock_token":"t1"})"));
        // Renewing through acquire sends the held token.
        f.lock->stopHeartbeat();
        // A renewal may still be out after the ticks stop; its end is awaited so that it does not
        // overlap the acquire.
        QTRY_VERIFY(!f.lock->enCurso());
        QVERIFY(vok::test::wait(f.lock->acquire()));
        QCOMPARE(f.sent("acquire").back().body, QByteArray(R"({"edit_lock_token":"t1"})"));
    }

    void aTimedOutRenewalStopsTheTicksAndActivationSendsOne() {
        LockFixture f;
        QVERIFY(vok::test::wait(f.lock->acquire()));
        // Shortened after the acquire, so the 200 ms limit applies to the renewal that is never
        // answered.
        f.http->setTimeouts({2000, 2000, 200});
        f.backend.setNeverAnswer("POST", "/ventas/42/edit-lock/heartbeat");
        f.lock->setIntervalMs(30);
        f.lock->startHeartbeat();
        QTRY_VERIFY_WITH_TIMEOUT(!f.lock->heartbeatActivo(), 3000);
        const int sent = f.sent("heartbeat").size();
        QCOMPARE(sent, 1);
        // Five intervals of 30 ms: a timer still running would have sent more by now.
        QTest::qWait(150);
        QCOMPARE(f.sent("heartbeat").size(), sent);
        QVERIFY(f.lost.isEmpty());
        QVERIFY(f.lock->token());  // still held: the next change renews

        f.backend.clearOverrides();
        // The signal is emitted by hand, so the test does not depend on a real change of window
        // focus.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(f.sent("heartbeat").size(), sent + 1);
        QTest::qWait(150);
        QCOMPARE(f.sent("heartbeat").size(), sent + 1);  // one renewal, the ticks stay off
    }

    // Both rows answer with the same message, so the status alone decides whether the notice
    // reaches the lost handler. The ticks stop in both.
    void onlyAConflictEndsTheEditing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("notice");
        QTest::newRow("409") << 409 << "La venta la edita Luis";
        QTest::newRow("500") << 500 << "";
    }
    void onlyAConflictEndsTheEditing() {
        QFETCH(int, status);
        QFETCH(QString, notice);
        LockFixture f;
        QVERIFY(vok::test::wait(f.lock->acquire()));
        f.backend.setStatus("POST", "/ventas/42/edit-lock/heartbeat", status, {{"message", "La venta la edita Luis"}});
        vok::test::wait(f.lock->heartbeat());
        QVERIFY(!f.lock->heartbeatActivo());
        QCOMPARE(f.lost, notice.isEmpty() ? QStringList() : QStringList{notice});
    }

    void aRefusedAcquireHoldsNothing() {
        LockFixture f;
        f.backend.setStatus("POST", "/ventas/42/edit-lock/acquire", 409, {{"message", "Otra persona edita esta venta"}});
        // The refusal comes back as false and also reaches the lost handler with the server's
        // text.
        QVERIFY(!vok::test::wait(f.lock->acquire()));
        QCOMPARE(f.lost, QStringList{"Otra persona edita esta venta"});
        QVERIFY(!f.lock->tieneLock());
        QVERIFY(!f.lock->heartbeatActivo());
    }

    // Expiry 12:00:10Z: up to ten seconds before it the held lock is enough.
    void aChangeRenewsTenSecondsBeforeExpiry_data() {
        QTest::addColumn<QString>("expires");
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("acquires");
        QTest::newRow("10 s left") << "2026-03-07T12:00:10Z" << "2026-03-07T12:00:00Z" << 0;
        QTest::newRow("9 s left") << "2026-03-07T12:00:10Z" << "2026-03-07T12:00:01Z" << 1;
        // 06:00:10 at -06:00 is 12:00:10Z, so this row too has 9 s left.
        QTest::newRow("an offset") << "2026-03-07T06:00:10-06:00" << "2026-03-07T12:00:01Z" << 1;
        // Without a readable expiry the time left is unknown, and the change renews.
        QTest::newRow("unreadable") << "mañana" << "2026-03-07T12:00:00Z" << 1;
    }
    void aChangeRenewsTenSecondsBeforeExpiry() {
        QFETCH(QString, expires);
        QFETCH(QString, now);
        QFETCH(int, acquires);
        LockFixture f;
        f.lockReply = {{"token", "t1"}, {"expires_at", expires.toStdString()}};  // at the top level this time
        QVERIFY(vok::test::wait(f.lock->acquire()));
        QCOMPARE(f.lock->token(), std::optional<QString>(QStringLiteral("t1")));
        f.lock->setClock([now] { return QDateTime::fromString(now, Qt::ISODate); });
        QVERIFY(vok::test::wait(f.lock->ensureForMutation()));
        // The 1 is the acquire above; the row's figure is what ensureForMutation added.
        QCOMPARE(f.sent("acquire").size(), 1 + acquires);
    }

    // The acquire still returns true when the reply lacks a token, but the lock does not count as
    // held.
    void anAnswerWithoutTokenLeavesNoLock() {
        LockFixture f;
        f.lockReply = {{"lock", {{"expires_at", "2099-01-01T00:00:00Z"}}}};
        QVERIFY(vok::test::wait(f.lock->acquire()));
        QVERIFY(!f.lock->tieneLock());
        f.ventaId = 0;  // a new sale needs none and sends nothing
        QVERIFY(f.lock->tieneLock());
        QVERIFY(vok::test::wait(f.lock->ensureForMutation()));
        QCOMPARE(f.sent("acquire").size(), 1);
    }

    void closingReleasesOnceAndOnlyAHeldLock_data() {
        QTest::addColumn<bool>("held");
        QTest::newRow("held") << true;
        QTest::newRow("not held") << false;
    }
    // Two dispose calls and the destruction give three chances to release: a held lock sends one
    // request, a lock never acquired sends none.
    void closingReleasesOnceAndOnlyAHeldLock() {
        QFETCH(bool, held);
        LockFixture f;
        if (held) QVERIFY(vok::test::wait(f.lock->acquire()));
        f.lock->dispose();
        f.lock->dispose();
        f.lock.reset();
        QTest::qWait(200);
        QCOMPARE(f.sent("release").size(), held ? 1 : 0);
        if (held) QCOMPARE(f.sent("release").front().body, QByteArray(R"({"edit_lock_token":"t1"})"));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// class.
VOK_TEST(EditLockTest)
#include "edit_lock_tests.moc"
