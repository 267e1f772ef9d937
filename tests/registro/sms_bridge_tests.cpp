/*
 * Drives the SMS verification window against a fake browser, then checks the address that window
 * is given. A session learns its token in two ways, from messages the page posts and from a script
 * evaluated on a timer, and both lead to the same token callback; when that succeeds the window
 * closes and the active slot empties. BridgeRun starts the session, records what the callbacks
 * receive and cleans up the process-wide slot and debug sink. Since callbacks and closing may
 * finish later on the event loop, tests wait before checking that something happened or that
 * nothing did.
 */
#include <QDir>
#include <QStandardPaths>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include "engine/plugin_registry.h"
#include "services/desktop_sms_bridge_service.h"
#include "services/sms_verification_service.h"
#include "startup.h"
#include "support/fake_browser_window_plugin.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "vok/build_settings.h"

using vok::test::FakeBrowserWindowPlugin;

namespace {

const QString kBridgePage = QStringLiteral("http://127.0.0.1:8787/sms-bridge?phone=%2B50499998888");
const QString kTokenMessage = QStringLiteral(R"({"type":"firebase_sms_token","token":"tok-1"})");
const QString kCodeSent = QStringLiteral(R"({"type":"firebase_sms_status","status":"code_sent"})");

// Declared ahead because BridgeRun::start calls the coroutine, while the coroutine's body needs
// the complete struct.
struct BridgeRun;
QCoro::Task<void> bridgeRecordToken(BridgeRun* run, QString token);

// A verification on the fake browser, recording what the session hands back.
struct BridgeRun {
    FakeBrowserWindowPlugin* browser = nullptr;
    int codeSent = 0;
    QStringList tokens;  // every onToken call, failed ones included
    QStringList ended;
    QStringList debug;
    int failTokens = 0;      // onToken fails this many times before it succeeds
    int tokenDelayMs = 50;   // onToken takes this long

    // The sink captures this, so a BridgeRun must stay at one address while it is installed; the
    // destructor takes the sink out again.
    BridgeRun() {
        browser = &vok::test::installFakeBrowserWindowPlugin();
        vok::startup::setDebugSink([this](const QString& line) { debug << line; });
    }
    // The order matters: the session is disposed while the recorder its callbacks point to still
    // exists, late notices get time to arrive, and the debug sink goes last so that it can still
    // take their lines.
    ~BridgeRun() {
        if (DesktopSmsBridgeService::activeSession()) vok::test::wait(DesktopSmsBridgeService::disposeActiveSession());
        QTest::qWait(20);  // the closed notices of windows closed at the end
        vok::startup::setDebugSink({});
    }
    // A failed start comes out of this call as an exception, which unavailableBrowserOpensNothing
    // relies on. The callbacks hold this, so the session must not outlive the BridgeRun.
    void start(const QString& url = kBridgePage) {
        vok::test::wait(DesktopSmsBridgeService::startVerificationSession(
            url, [this] { ++codeSent; }, [this](const QString& token) { return bridgeRecordToken(this, token); },
            [this](const QString& text) { ended << text; }));
    }
    std::shared_ptr<DesktopSmsBridgeSession> session() const { return DesktopSmsBridgeService::activeSession(); }
    // The pointer is dereferenced directly, so call this after a window has been opened. A closed
    // window can still be inspected here, as the tests do for its open flag and closeCalls.
    FakeBrowserWindowPlugin::Window& window() { return *browser->lastWindow(); }
    // Replaces the answer to all later evaluations, whatever the window or script. The token is
    // copied into the closure, and each poll sees it again, so repeated hand-overs would show up
    // in tokens.
    void answerProbeWith(const QString& token) {
        browser->evaluator = [token](int, const QString&) {
            return FakeBrowserWindowPlugin::Answer{true, FakeBrowserWindowPlugin::probeResult(token)};
        };
    }
};

// A free coroutine and not a capturing lambda: its parameters live in the coroutine frame across
// the co_await, whereas a lambda's captures belong to the closure object, which may be gone by
// then. The token is noted before the delay, so the size of tokens counts hand-overs begun, not
// finished.
QCoro::Task<void> bridgeRecordToken(BridgeRun* run, QString token) {
    run->tokens << token;
    // Decided before the sleep, so a call's outcome is fixed when it starts, even if another call
    // comes in during the delay.
    const bool fail = run->failTokens > 0;
    if (fail) --run->failTokens;
    co_await QCoro::sleepFor(std::chrono::milliseconds(run->tokenDelayMs));
    if (fail) throw std::runtime_error("el servidor rechazó el token");
}

}  // namespace

// Each test builds its own BridgeRun, so it begins with a fresh fake browser and its destructor
// empties the active slot even when a check returns early.
class SmsBridgeSessionTest : public QObject {
    Q_OBJECT
private slots:
    void opensTheWindowOnTheBridgePage() {
        BridgeRun run;
        run.start();
        const auto& w = run.window();
        QCOMPARE(w.options.title, QStringLiteral("Verificación SMS"));
        QCOMPARE(QSize(w.options.width, w.options.height), QSize(520, 820));
        QCOMPARE(w.options.userDataFolder,
                 QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                     .filePath(QStringLiteral("kernova_sms_bridge_webview")));
        // The page script must be registered with the window options, so that it is in place when
        // the document is created and not added after navigation.
        QCOMPARE(w.options.documentCreationScripts, QStringList{DesktopSmsBridgeSession::injectedPageScript()});
        QCOMPARE(w.navigations, QList<QUrl>{QUrl(kBridgePage)});
        QVERIFY(w.open);
        QVERIFY(run.session());
        // The page loads on its own: nothing waits for it, and nothing ends the session.
        QTest::qWait(1000);
        // Polling starts by itself within the second waited above. Its answers carry no token
        // here, and that must not end the session.
        QVERIFY(run.browser->evaluationsStarted >= 1);
        QVERIFY(run.session() && !run.session()->isDisposed());
        QVERIFY(run.window().open);
    }

    void unavailableBrowserOpensNothing_data() {
        QTest::addColumn<bool>("registered");
        QTest::newRow("engine missing") << true;
        QTest::newRow("no plugin at all") << false;
    }
    void unavailableBrowserOpensNothing() {
        QFETCH(bool, registered);
        BridgeRun run;
        run.browser->available = false;
        // With the registry emptied there is no plugin to ask at all; the user must get the same
        // text as when the plugin reports that its engine is missing.
        if (!registered) vok::engine::PluginRegistry::instance().clear();
        try {
            run.start();
            QFAIL("the start succeeded");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Este equipo no tiene el navegador integrado instalado. Instálalo para verificar "
                                    "el teléfono dentro de la app."));
        }
        QVERIFY(!run.session());
        // The fake is read again just for the row that left it registered; after clear() the test
        // no longer touches it.
        if (registered) QVERIFY(run.browser->events().isEmpty());
    }

    // By message and by poll at about the same time: one hand-over, one close.
    void tokenByMessageAndByPollCompletesOnce_data() {
        QTest::addColumn<bool>("messageFirst");
        QTest::newRow("message first") << true;
        QTest::newRow("poll first") << false;
    }
    void tokenByMessageAndByPollCompletesOnce() {
        QFETCH(bool, messageFirst);
        BridgeRun run;
        run.tokenDelayMs = 1500;  // still handing over when the next tick comes
        run.start();
        const int id = run.window().id;
        // The blanks around the polled token must be trimmed, because the final comparison expects
        // plain tok-1 from either route.
        run.answerProbeWith(QStringLiteral(" tok-1 "));
        // In the other row nothing is posted yet, so the first token has to come from the poll.
        if (messageFirst) run.browser->post(id, kTokenMessage);
        QTRY_COMPARE_WITH_TIMEOUT(run.tokens.size(), 1, 3000);
        // This message arrives while the first hand-over is still sleeping its 1500 ms, so it must
        // be dropped and not start a second one.
        run.browser->post(id, kTokenMessage);
        QTRY_VERIFY_WITH_TIMEOUT(!run.window().open, 5000);
        // Long enough for another tick: a timer left running after the close would add a second
        // token or a second close call.
        QTest::qWait(1000);
        QCOMPARE(run.tokens, QStringList{QStringLiteral("tok-1")});
        QCOMPARE(run.window().closeCalls, 1);
        QVERIFY(!run.session());
        QVERIFY(run.ended.isEmpty());
    }

    void codeSentIsReportedOnce() {
        BridgeRun run;
        run.start();
        const int id = run.window().id;
        run.browser->post(id, QStringLiteral(R"({"type":"firebase_sms_status","status":"sending"})"));
        QCOMPARE(run.codeSent, 0);
        QVERIFY(!run.session()->codeSent().isSettled());
        // Blanks around the type and the status are trimmed before they are compared, so this
        // counts as the code being sent. The identical message after it must not raise the count
        // to 2.
        run.browser->post(id, QStringLiteral(R"({"type":" firebase_sms_status ","status":" code_sent "})"));
        run.browser->post(id, kCodeSent);
        QCOMPARE(run.codeSent, 1);
        QVERIFY(run.session()->codeSent().isComplete());
    }

    // Whatever is not one of the page's messages changes nothing; a token of blanks is no token.
    void strayMessagesChangeNothing_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("array") << QStringLiteral(R"([{"type":"firebase_sms_token","token":"t"}])");
        QTest::newRow("plain text") << QStringLiteral("firebase_sms_token");
        QTest::newRow("malformed") << QStringLiteral(R"({"type":"firebase_sms_token","token":)");
        // A JSON text whose content is itself a valid message. Posted messages are not decoded a
        // second time, unlike the probe result in decodesTheProbeResult.
        QTest::newRow("json text") << QString::fromStdString(Json(std::string(R"({"type":"firebase_sms_status","status":"code_sent"})")).dump());
        QTest::newRow("blank token") << QStringLiteral(R"({"type":"firebase_sms_token","token":"   "})");
        QTest::newRow("null token") << QStringLiteral(R"({"type":"firebase_sms_token","token":null})");
        QTest::newRow("unknown type") << QStringLiteral(R"({"type":"firebase_sms_done","token":"t"})");
        QTest::newRow("no type") << QStringLiteral(R"({"status":"code_sent"})");
        // 100000 opening brackets and no closing one: the nesting must neither bring the process
        // down nor be taken for a message.
        QTest::newRow("deep") << QString(QStringLiteral("[").repeated(100000));
    }
    void strayMessagesChangeNothing() {
        QFETCH(QString, message);
        BridgeRun run;
        run.start();
        run.browser->post(run.window().id, message);
        // Token hand-overs may run through the event loop, so an empty list checked straight after
        // the post would prove little.
        QTest::qWait(50);
        QVERIFY(run.tokens.isEmpty());
        QCOMPARE(run.codeSent, 0);
        QVERIFY(run.window().open);
        QVERIFY(!run.session()->codeSent().isSettled());
        QVERIFY(run.ended.isEmpty());
    }

    // On the bridge page, a frame of another server inside it posts as the page would:
    // only the bridge's own frames count. The window keeps the page on the bridge's origin.
    void aFrameOfAnotherOriginIsIgnored_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("counts");
        QTest::newRow("the bridge's own frame") << QStringLiteral("http://127.0.0.1:8787") << true;
        QTest::newRow("another server's frame") << QStringLiteral("https://anuncios.example") << false;
        QTest::newRow("another port") << QStringLiteral("http://127.0.0.1:9999") << false;
        // Browsers write an opaque origin, such as that of a sandboxed frame, as the word null. It
        // matches no scheme, host or port, so it is refused.
        QTest::newRow("an opaque origin") << QStringLiteral("null") << false;
    }
    void aFrameOfAnotherOriginIsIgnored() {
        QFETCH(QString, frame);
        QFETCH(bool, counts);
        BridgeRun run;
        run.start();
        // The allowed origin is the start address cut down to scheme, host and port: the
        // /sms-bridge path and the phone query are gone.
        QCOMPARE(run.window().options.allowedOrigin, QUrl(QStringLiteral("http://127.0.0.1:8787")));
        const int id = run.window().id;
        run.browser->post(id, kCodeSent, QUrl(frame));
        run.browser->post(id, kTokenMessage, QUrl(frame));
        // The status callback runs within post, so it can be checked at once; the token below
        // needs waiting for.
        QCOMPARE(run.codeSent, counts ? 1 : 0);
        if (counts) {
            QTRY_COMPARE(run.tokens, QStringList{QStringLiteral("tok-1")});
        } else {
            QTest::qWait(200);
            QVERIFY(run.tokens.isEmpty());
            QVERIFY(run.window().open);
        }
    }

    // A page moved to another address (scheme, host or port) can post or show no token.
    void anotherOriginIsIgnored_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("counts");
        QTest::newRow("same page, other query") << QStringLiteral("http://127.0.0.1:8787/sms-bridge?x=1") << true;
        QTest::newRow("same origin, other path") << QStringLiteral("http://127.0.0.1:8787/otra") << true;
        QTest::newRow("other port") << QStringLiteral("http://127.0.0.1:8788/sms-bridge") << false;
        QTest::newRow("other host") << QStringLiteral("http://evil.example:8787/sms-bridge") << false;
        QTest::newRow("other scheme") << QStringLiteral("https://127.0.0.1:8787/sms-bridge") << false;
        QTest::newRow("blank page") << QStringLiteral("about:blank") << false;
    }
    void anotherOriginIsIgnored() {
        QFETCH(QString, page);
        QFETCH(bool, counts);
        BridgeRun run;
        run.start();
        const int id = run.window().id;
        run.browser->setPageUrl(id, QUrl(page));
        run.browser->post(id, kCodeSent);
        QCOMPARE(run.codeSent, counts ? 1 : 0);
        // The probe now offers a token on whatever page is loaded. In the rows that count, no
        // token is posted, so tok-poll can have come through the poll alone; in the others both
        // routes are tried and both must stay silent.
        run.answerProbeWith(QStringLiteral("tok-poll"));
        if (counts) {
            QTRY_COMPARE_WITH_TIMEOUT(run.tokens, QStringList{QStringLiteral("tok-poll")}, 3000);
        } else {
            run.browser->post(id, kTokenMessage);
            QTest::qWait(2000);  // two polls
            QVERIFY(run.tokens.isEmpty());
            QVERIFY(run.window().open);
        }
    }

    void errorBeforeCodeEndsTheSession_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("without message") << QStringLiteral(R"({"type":"firebase_sms_error"})")
                                         << QStringLiteral("No se pudo verificar el SMS.");
        // A message of blanks is treated like a missing one and gives way to the default text.
        QTest::newRow("blank message") << QStringLiteral(R"({"type":"firebase_sms_error","message":" "})")
                                       << QStringLiteral("No se pudo verificar el SMS.");
        QTest::newRow("page's message") << QStringLiteral(R"({"type":"firebase_sms_error","message":"Número inválido"})")
                                        << QStringLiteral("Número inválido");
    }
    void errorBeforeCodeEndsTheSession() {
        QFETCH(QString, message);
        QFETCH(QString, text);
        BridgeRun run;
        run.start();
        // Keeps the session alive after the service has emptied its slot, so that its failure and
        // disposed state can still be read.
        const auto session = run.session();
        run.browser->post(run.window().id, message);
        // Failing, closing the window and emptying the slot have all been set going by the time
        // post returns; the ended callback is checked after a short wait.
        QCOMPARE(run.window().closeCalls, 1);
        QCOMPARE(session->codeSent().failure(), std::optional<QString>(text));
        QVERIFY(session->isDisposed());
        QVERIFY(!run.session());
        QTest::qWait(50);
        QCOMPARE(run.ended, QStringList{text});
    }

    // Once the code is out, the user can still finish, so an error from the page must leave the
    // window open, the completed codeSent result untouched and the ended callback uncalled.
    void errorAfterCodeIsOnlyLogged() {
        BridgeRun run;
        run.start();
        const int id = run.window().id;
        run.browser->post(id, kCodeSent);
        run.browser->post(id, QStringLiteral(R"({"type":"firebase_sms_error"})"));
        QTest::qWait(50);
        QVERIFY(run.window().open);
        QCOMPARE(run.window().closeCalls, 0);
        QVERIFY(run.session()->codeSent().isComplete());
        QVERIFY(run.ended.isEmpty());
        QVERIFY(run.debug.contains(QStringLiteral("Desktop SMS bridge error: No se pudo verificar el SMS.")));
    }

    void closingByHandEmptiesTheSlot() {
        BridgeRun run;
        run.start();
        const int id = run.window().id;
        run.browser->closeByUser(id);
        QTRY_VERIFY(!run.session());
        // With the slot already empty this must do nothing, in particular not show the window that
        // was closed.
        DesktopSmsBridgeService::showActiveSession();
        QCOMPARE(run.window().shows, 0);
        QCOMPARE(run.window().closeCalls, 0);  // not closed a second time
        QCOMPARE(run.ended, QStringList{QStringLiteral("Se cerró la ventana de verificación.")});
        // Gone for good: a late message reaches nobody, no poll runs.
        const int polls = run.browser->evaluationsStarted;
        // Longer than one tick, so a timer that survived the close would raise the evaluation
        // count.
        QTest::qWait(1000);
        QCOMPARE(run.browser->evaluationsStarted, polls);
        QCOMPARE(run.ended.size(), 1);
    }

    void showBringsTheActiveWindowBack() {
        BridgeRun run;
        run.start();
        DesktopSmsBridgeService::showActiveSession();
        QCOMPARE(run.window().shows, 1);
    }

    void secondStartClosesTheFirstWindowFirst() {
        BridgeRun run;
        run.start();
        // Holding the first session also keeps its address in use, so the later inequality cannot
        // be blurred by a new session placed in the same memory.
        const auto first = run.session();
        run.start();
        // The place of "closed 1" is the point: the second window opens after the first has really
        // gone, not just after its close was requested.
        QCOMPARE(run.browser->events(), (QStringList{"open 1", "navigate 1", "close 1", "closed 1", "open 2", "navigate 2"}));
        QVERIFY(first->isDisposed());
        QVERIFY(run.session() != first);
        QCOMPARE(run.browser->openCount(), 1);
        QVERIFY(run.ended.isEmpty());  // closed by the service, not by the user
    }

    void disposingWaitsForTheWindow() {
        BridgeRun run;
        run.start();
        vok::test::wait(DesktopSmsBridgeService::disposeActiveSession());
        // Checked without any further wait: the dispose task itself must not finish until the
        // closed notice has arrived.
        QVERIFY(run.browser->events().endsWith(QStringLiteral("closed 1")));
        QVERIFY(!run.session());
        QVERIFY(run.ended.isEmpty());
        vok::test::wait(DesktopSmsBridgeService::disposeActiveSession());  // nothing left: nothing happens
        QCOMPARE(run.window().closeCalls, 1);
    }

    void failedHandOverLetsTheNextPollRetry() {
        BridgeRun run;
        // The first poll hands over tok-1 and the callback throws after its delay. The session
        // must stay open and accept the same token from a later tick, giving two calls in tokens
        // and a single close.
        run.failTokens = 1;
        run.start();
        run.answerProbeWith(QStringLiteral("tok-1"));
        QTRY_COMPARE_WITH_TIMEOUT(run.tokens.size(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!run.window().open, 2000);
        QCOMPARE(run.window().closeCalls, 1);
        // The list is searched for a whole entry, so the trailing line break is part of what must
        // match.
        QVERIFY(run.debug.contains(
            QStringLiteral("Desktop SMS bridge completion error: el servidor rechazó el token\n")));
    }

    void failedEvaluationIsSwallowed() {
        BridgeRun run;
        int calls = 0;
        run.browser->evaluator = [&calls](int, const QString&) {
            ++calls;
            // The first evaluation reports failure. It must neither end the session nor stop the
            // timer, so the second call supplies tok-2.
            if (calls == 1) return FakeBrowserWindowPlugin::Answer{false, QStringLiteral("renderer gone")};
            return FakeBrowserWindowPlugin::Answer{true, FakeBrowserWindowPlugin::probeResult(QStringLiteral("tok-2"))};
        };
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(run.tokens, QStringList{QStringLiteral("tok-2")}, 4000);
        QCOMPARE(calls, 2);
    }

    void heldEvaluationDropsTicks() {
        BridgeRun run;
        // Evaluations now start but do not answer until released, which leaves one poll in flight
        // across several ticks.
        run.browser->holdEvaluations = true;
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(run.browser->evaluationsStarted, 1, 2000);
        QVERIFY(run.session()->isPolling());
        QTest::qWait(2000);  // two more ticks
        // Ticks that come during a running poll are dropped, not queued: the count stays at 1
        // here, and after the release the next tick takes it to 2.
        QCOMPARE(run.browser->evaluationsStarted, 1);
        run.browser->releaseEvaluations();
        QTRY_VERIFY(!run.session()->isPolling());
        QTRY_COMPARE_WITH_TIMEOUT(run.browser->evaluationsStarted, 2, 2000);
    }

    void blankPolledTokenIsIgnored() {
        BridgeRun run;
        run.answerProbeWith(QStringLiteral("   "));
        run.start();
        // A second evaluation proves that the first blank answer was fully handled and that
        // polling went on after it.
        QTRY_VERIFY_WITH_TIMEOUT(run.browser->evaluationsStarted >= 2, 3000);
        QTest::qWait(50);
        QVERIFY(run.tokens.isEmpty());
        QVERIFY(run.window().open);
    }

    void decodesTheProbeResult_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("token");  // "-" for the empty map
        QTest::newRow("object") << QStringLiteral(R"({"token":"a","status":"s"})") << QStringLiteral("a");
        // The fake wraps the object in a JSON string, the form a script result takes when the page
        // returns already serialised text, so it has to be decoded twice.
        QTest::newRow("encoded twice") << FakeBrowserWindowPlugin::probeResult(QStringLiteral("b")) << QStringLiteral("b");
        QTest::newRow("numeric token") << QStringLiteral(R"({"token":123})") << QStringLiteral("123");
        QTest::newRow("empty text") << QString() << QStringLiteral("-");
        QTest::newRow("blanks") << QStringLiteral("  ") << QStringLiteral("-");
        QTest::newRow("encoded blanks") << QStringLiteral(R"("  ")") << QStringLiteral("-");
        QTest::newRow("null") << QStringLiteral("null") << QStringLiteral("-");
        QTest::newRow("array") << QStringLiteral(R"([{"token":"a"}])") << QStringLiteral("-");
        // The inner text is decoded as well, but it gives an array; anything that does not end up
        // as an object becomes the empty map.
        QTest::newRow("encoded array") << QStringLiteral(R"("[1]")") << QStringLiteral("-");
        QTest::newRow("plain text encoded") << QStringLiteral(R"("abc")") << QStringLiteral("-");
        QTest::newRow("malformed") << QStringLiteral(R"({"token":)") << QStringLiteral("-");
    }
    void decodesTheProbeResult() {
        QFETCH(QString, result);
        QFETCH(QString, token);
        const Json state = DesktopSmsBridgeSession::_decodeBridgeState(result);
        // An object is promised even for unreadable input, so callers can look up keys without
        // first checking the type.
        QVERIFY(state.is_object());
        if (token == QLatin1String("-")) {
            QVERIFY(state.empty());
        } else {
            // The decoder leaves a numeric token as a number, so 123 is compared through its
            // dumped text. The key must exist here, since state is const and operator[] cannot add
            // it.
            QCOMPARE(QString::fromStdString(state["token"].is_string() ? state["token"].get<std::string>()
                                                                       : state["token"].dump()),
                     token);
        }
    }
};
VOK_TEST(SmsBridgeSessionTest)

class SmsVerificationServiceTest : public QObject {
    Q_OBJECT
private slots:
    void bridgeAddressCarriesThePhone_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("expected");
        // The plus sign has to be written as %2B, because a bare + in a form-style query is read
        // as a space and the number would lose its prefix.
        QTest::newRow("build's page") << QStringLiteral("http://127.0.0.1:8787/sms-bridge") << QStringLiteral("+50499998888")
                                      << QStringLiteral("http://127.0.0.1:8787/sms-bridge?phone=%2B50499998888&apiKey=&"
                                                        "authDomain=&projectId=&appId=");
        // From "+1 201&x=y" the plus becomes %2B, the space +, the ampersand %26 and the equals
        // sign %3D, so the phone cannot add parameters of its own. The page's old phone and old
        // entries vanish and #top moves behind the new query.
        QTest::newRow("query replaced, fragment kept")
            << QStringLiteral("https://portal.example/firebase_sms_bridge.html?phone=1&old=2#top")
            << QStringLiteral("+1 201&x=y")
            << QStringLiteral("https://portal.example/firebase_sms_bridge.html?phone=%2B1+201%26x%3Dy&apiKey=&"
                              "authDomain=&projectId=&appId=#top");
    }
    void bridgeAddressCarriesThePhone() {
        QFETCH(QString, page);
        QFETCH(QString, phone);
        QFETCH(QString, expected);
        QCOMPARE(SmsVerificationService::bridgeAddress(page, phone), expected);
    }
    void startGivesTheBuildsBridge() {
        const SmsVerificationStartResult r =
            vok::test::wait(SmsVerificationService::startVerification(QStringLiteral("+50499998888")));
        QVERIFY(r.mode == SmsVerificationMode::desktopBridge);
        QVERIFY(!r.token);
        QVERIFY(!r.isInstantlyVerified());
        // Read fully encoded, because a decoded query could hide whether the plus was escaped;
        // section then cuts out the first parameter, phone.
        QCOMPARE(QUrl(*r.url).query(QUrl::FullyEncoded).section(QLatin1Char('&'), 0, 0),
                 QStringLiteral("phone=%2B50499998888"));
        QVERIFY(r.url->startsWith(QString::fromUtf8(vok::build::kSmsBridgeUrl) + QLatin1Char('?')));
        SmsVerificationStartResult blank;
        // A token of blanks must count as none, otherwise a verification would pass as finished
        // without a usable token.
        blank.token = QStringLiteral("  ");
        QVERIFY(!blank.isInstantlyVerified());
        blank.token = QStringLiteral("t");
        QVERIFY(blank.isInstantlyVerified());
    }
};
VOK_TEST(SmsVerificationServiceTest)

#include "sms_bridge_tests.moc"
