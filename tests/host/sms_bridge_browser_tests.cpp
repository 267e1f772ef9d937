// The SMS verification window in the real browser engine, on the dev backend's bridge
// page served from 127.0.0.1 (run on a virtual X display, without the GPU and sandbox).
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "demo_business.h"
#include "engine/plugin_registry.h"
#include "host/plugins/browser_window_plugin.h"
#include "services/desktop_sms_bridge_service.h"
#include "services/sms_verification_service.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Posts a token message again and again once loaded: whether it counts depends only on
// where the page comes from.
const QByteArray kEchoPage = R"(<!doctype html><html><body><h1>Eco</h1><p id="status">Estado: listo</p><script>
setInterval(function () {
  window.chrome.webview.postMessage({ type: 'firebase_sms_token', token: 'eco-token' });
}, 200);
</script></body></html>)";

struct BrowserRecord {
    int codeSent = 0;
    QStringList tokens;
    QStringList ended;
};

QCoro::Task<void> browserRecordToken(BrowserRecord* record, QString token) {
    record->tokens << token;
    co_return;
}

QWidget* bridgeWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Verificación SMS")) return w;
    return nullptr;
}

}  // namespace

class SmsBridgeBrowserTest : public QObject {
    Q_OBJECT
    FakeBackend bridge_;
    FakeBackend other_;  // another origin: another port of the same host
    vok::host::NativeBrowserWindowPlugin* plugin_ = nullptr;
    BrowserRecord record_;

    QString page(const FakeBackend& server, const char* path) const {
        return SmsVerificationService::bridgeAddress(server.baseUrl() + QLatin1String(path), QStringLiteral("+50499998888"));
    }
    void start(const QString& url) {
        vok::test::wait(DesktopSmsBridgeService::startVerificationSession(
            url, [this] { ++record_.codeSent; },
            [this](const QString& token) { return browserRecordToken(&record_, token); },
            [this](const QString& text) { record_.ended << text; }));
    }
    int windowId() const {
        const auto session = DesktopSmsBridgeService::activeSession();
        return session ? session->windowId() : 0;
    }
    // The script's result as JSON, or "error: …".
    Json eval(const QString& script, int timeoutMs = 10000) {
        bool done = false;
        bool ok = false;
        QString text;
        plugin_->evaluate(windowId(), script, [&](bool k, const QString& t) {
            done = true;
            ok = k;
            text = t;
        });
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < timeoutMs) QTest::qWait(10);
        if (!done || !ok) return Json("error: " + text.toStdString());
        return Json::parse(text.toStdString(), nullptr, false);
    }
    QString evalText(const QString& script) {
        const Json j = eval(script);
        return j.is_string() ? QString::fromStdString(j.get<std::string>()) : QString::fromStdString(j.dump());
    }
    bool waitForAdaptedPage() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            if (eval(QStringLiteral("document.readyState === 'complete' && !!window.__nubraBridgeAdapter")) == Json(true))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

private slots:
    void initTestCase() {
        vok::devbackend::serveSmsBridgePage(bridge_, QStringLiteral("/sms-bridge"), true);
        vok::devbackend::serveSmsBridgePage(bridge_, QStringLiteral("/sms-bridge/sin-confirmacion"), false);
        for (FakeBackend* server : {&bridge_, &other_})
            server->on(QStringLiteral("GET"), QStringLiteral("/eco"), [](const RecordedRequest&) {
                return FakeResponse::text(kEchoPage, 200, "text/html; charset=utf-8");
            });
        QVERIFY(bridge_.start());
        QVERIFY(other_.start());
        auto plugin = std::make_unique<vok::host::NativeBrowserWindowPlugin>();
        plugin_ = plugin.get();
        vok::engine::PluginRegistry::instance().add(std::move(plugin));
        QVERIFY2(plugin_->isAvailable(), "Qt WebEngine is not available");
    }
    void init() { record_ = {}; }
    void cleanup() {
        if (DesktopSmsBridgeService::activeSession()) vok::test::wait(DesktopSmsBridgeService::disposeActiveSession());
        QTRY_VERIFY(!bridgeWindow());
    }
    void cleanupTestCase() {
        plugin_->shutdown();
        vok::engine::PluginRegistry::instance().clear();
    }

    void adaptsTheBridgePage_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withConfirm");
        QTest::newRow("page with nubraSmsBridgeConfirm") << "/sms-bridge" << true;
        QTest::newRow("page without it") << "/sms-bridge/sin-confirmacion" << false;
    }
    void adaptsTheBridgePage() {
        QFETCH(QString, path);
        QFETCH(bool, withConfirm);
        start(page(bridge_, path.toLatin1().constData()));
        QWidget* window = bridgeWindow();
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(520, 820));
        QVERIFY(waitForAdaptedPage());

        QCOMPARE(evalText(QStringLiteral("document.querySelector('h1').textContent")), QStringLiteral("Verificación de teléfono"));
        QCOMPARE(evalText(QStringLiteral("getComputedStyle(document.getElementById('tokenSection')).display")),
                 QStringLiteral("none"));
        QCOMPARE(evalText(QStringLiteral("document.getElementById('status').textContent")),
                 QStringLiteral("Estado: completa el captcha y envía el SMS"));
        QCOMPARE(evalText(QStringLiteral("Array.from(document.querySelectorAll('.steps > li')).map(l => l.textContent).join('|')")),
                 QStringLiteral("Completa el captcha y presiona \"Enviar código SMS\".|Ingresa aquí el código recibido por SMS.|"
                                "Cuando se verifique, vuelve a la app para continuar."));
        QCOMPARE(evalText(QStringLiteral("document.getElementById('sendBtn').textContent")), QStringLiteral("1) Enviar código SMS"));
        QCOMPARE(evalText(QStringLiteral("document.getElementById('verifyBtn').textContent")),
                 QStringLiteral("2) Verificar teléfono"));
        QCOMPARE(evalText(QStringLiteral("document.getElementById('copyBtn').style.display")), QStringLiteral("none"));
        QCOMPARE(evalText(QStringLiteral("document.getElementById('finishBtn').textContent")), QStringLiteral("Cerrar ventana"));
        QCOMPARE(evalText(QStringLiteral("String(document.getElementById('verifyBtn').dataset.nubraIntercepted)")),
                 withConfirm ? QStringLiteral("1") : QStringLiteral("undefined"));
        QCOMPARE(evalText(QStringLiteral("document.querySelectorAll('#nubra-embedded-bridge-style').length")), QStringLiteral("1"));

        // Its own changes do not feed it: once the page is still, so is the observer.
        QTest::qWait(1000);
        const Json runs = eval(QStringLiteral("window.__nubraBridgeAdapter.runs"));
        QTest::qWait(1000);
        QCOMPARE(eval(QStringLiteral("window.__nubraBridgeAdapter.runs")), runs);
        // A change of the page's own is adapted once, then it is still again.
        eval(QStringLiteral("document.getElementById('status').textContent = 'Estado: token generado'; 0"));
        QTRY_COMPARE(evalText(QStringLiteral("document.getElementById('status').textContent")),
                     QStringLiteral("Estado: teléfono verificado. Regresando a Kernova..."));
        const Json after = eval(QStringLiteral("window.__nubraBridgeAdapter.runs"));
        QVERIFY(after.get<double>() > runs.get<double>());
        QTest::qWait(1000);
        QCOMPARE(eval(QStringLiteral("window.__nubraBridgeAdapter.runs")), after);
    }

    // The page's messages come through window.chrome.webview: the code, then the token.
    void verifiesOnThePage_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("through nubraSmsBridgeConfirm") << "/sms-bridge";
        QTest::newRow("through the page's own button") << "/sms-bridge/sin-confirmacion";
    }
    void verifiesOnThePage() {
        QFETCH(QString, path);
        start(page(bridge_, path.toLatin1().constData()));
        QVERIFY(waitForAdaptedPage());
        eval(QStringLiteral("document.getElementById('captcha').checked = true; document.getElementById('sendBtn').click(); 0"));
        QTRY_COMPARE_WITH_TIMEOUT(record_.codeSent, 1, 10000);
        QVERIFY(DesktopSmsBridgeService::activeSession()->codeSent().isComplete());
        eval(QStringLiteral("document.getElementById('code').value = '123456'; document.getElementById('verifyBtn').click(); 0"));
        QTRY_COMPARE_WITH_TIMEOUT(record_.tokens, QStringList{QStringLiteral("demo-firebase-token:+50499998888")}, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!bridgeWindow(), 5000);
        QVERIFY(!DesktopSmsBridgeService::activeSession());
        QVERIFY(record_.ended.isEmpty());
    }

    void tokenInTheFieldArrivesByPoll() {
        start(page(bridge_, "/sms-bridge"));
        QVERIFY(waitForAdaptedPage());
        eval(QStringLiteral("document.getElementById('token').value = '  tok-poll  '; 0"));
        QTRY_COMPARE_WITH_TIMEOUT(record_.tokens, QStringList{QStringLiteral("tok-poll")}, 2500);
        QTRY_VERIFY_WITH_TIMEOUT(!bridgeWindow(), 5000);
    }

    void anotherServersMessageIsIgnored_data() {
        QTest::addColumn<bool>("sameServer");
        QTest::newRow("the bridge's own server") << true;
        QTest::newRow("a second server") << false;
    }
    void anotherServersMessageIsIgnored() {
        QFETCH(bool, sameServer);
        start(page(bridge_, "/sms-bridge"));
        QVERIFY(waitForAdaptedPage());
        plugin_->navigate(windowId(), QUrl((sameServer ? bridge_ : other_).baseUrl() + QStringLiteral("/eco")));
        if (sameServer) {
            QTRY_COMPARE_WITH_TIMEOUT(record_.tokens, QStringList{QStringLiteral("eco-token")}, 10000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(other_.requestsTo(QStringLiteral("GET"), QStringLiteral("/eco")).size() == 1, 10000);
            QTest::qWait(2500);
            QVERIFY(record_.tokens.isEmpty());
            QVERIFY(bridgeWindow());
        }
    }

    void closingTheWindowEndsTheSession() {
        start(page(bridge_, "/sms-bridge"));
        QWidget* window = bridgeWindow();
        QVERIFY(window);
        window->close();
        QTRY_VERIFY(!DesktopSmsBridgeService::activeSession());
        QCOMPARE(record_.ended, QStringList{QStringLiteral("Se cerró la ventana de verificación.")});
    }
};
VOK_TEST(SmsBridgeBrowserTest)

#include "sms_bridge_browser_tests.moc"
