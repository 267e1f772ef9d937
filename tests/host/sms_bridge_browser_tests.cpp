// The SMS verification window in the real browser engine, on the dev backend's bridge
// page served from 127.0.0.1 (run on a virtual X display, without the GPU and sandbox).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScreen>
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

// A frame that posts a token message to the page holding it, as the page's own
// window.chrome.webview would.
const QByteArray kFramePage = R"(<!doctype html><html><body><script>
// Whether this frame's scripts could reach the native port without the message event.
fetch('/informe?transporte=' + (typeof qt !== 'undefined' && !!qt.webChannelTransport));
setInterval(function () {
  var text = JSON.stringify({ type: 'firebase_sms_token', token: 'marco-token' });
  parent.postMessage({ __vokWebView: text }, '*');
  try { parent.chrome.webview.postMessage(text); } catch (e) {}
}, 200);
</script></body></html>)";

// Two halves of known colours, to tell a drawn page from a blank, black or stale window.
const QByteArray kTwoColourPage = R"html(<!doctype html><html><body style="margin:0;background:rgb(20,110,220)">
<div style="position:fixed;left:0;top:0;width:50vw;height:100vh;background:rgb(250,200,30)"></div>
</body></html>)html";
const QColor kLeftColour(250, 200, 30);
const QColor kRightColour(20, 110, 220);

bool nearColour(QColor got, QColor want) {
    return qAbs(got.red() - want.red()) <= 6 && qAbs(got.green() - want.green()) <= 6 &&
           qAbs(got.blue() - want.blue()) <= 6;
}

// The page as drawn in `image`: the left half's colour left of the middle, the right
// half's right of it, at several heights.
bool showsTheTwoColourPage(const QImage& image) {
    if (image.width() < 40 || image.height() < 40) return false;
    for (int y : {image.height() / 4, image.height() / 2, image.height() * 3 / 4}) {
        if (!nearColour(image.pixelColor(image.width() / 4, y), kLeftColour)) return false;
        if (!nearColour(image.pixelColor(image.width() * 3 / 4, y), kRightColour)) return false;
    }
    return true;
}

// Whether a library whose file name contains `name` is mapped into this process.
bool libraryLoaded(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

struct BrowserRecord {
    int codeSent = 0;
    QStringList tokens;
    QStringList ended;
};

QCoro::Task<void> browserRecordToken(BrowserRecord* record, QString token) {
    record->tokens << token;
    co_return;
}

QWidget* visibleWindow(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
}

QWidget* bridgeWindow() { return visibleWindow(QStringLiteral("Verificación SMS")); }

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
    // The script's result in the session's window as JSON, or "error: …".
    Json eval(const QString& script) { return evalIn(windowId(), script); }
    Json evalIn(int id, const QString& script, int timeoutMs = 10000) {
        bool done = false;
        bool ok = false;
        QString text;
        plugin_->evaluate(id, script, [&](bool k, const QString& t) {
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
        other_.on(QStringLiteral("GET"), QStringLiteral("/marco"), [](const RecordedRequest&) {
            return FakeResponse::text(kFramePage, 200, "text/html; charset=utf-8");
        });
        other_.on(QStringLiteral("GET"), QStringLiteral("/informe"),
                  [](const RecordedRequest&) { return FakeResponse::text("ok", 200, "text/plain"); });
        bridge_.on(QStringLiteral("GET"), QStringLiteral("/dos-colores"), [](const RecordedRequest&) {
            return FakeResponse::text(kTwoColourPage, 200, "text/html; charset=utf-8");
        });
        QVERIFY(bridge_.start());
        QVERIFY(other_.start());
        // This program links the host as the real one does: the engine comes with the
        // browser module, on the first question, not with the program or the plugin.
        auto plugin = std::make_unique<vok::host::NativeBrowserWindowPlugin>();
        plugin_ = plugin.get();
        vok::engine::PluginRegistry::instance().add(std::move(plugin));
        QVERIFY(!libraryLoaded("libQt6WebEngineCore"));
        QVERIFY(!libraryLoaded("libvok_browser.so"));
        QVERIFY2(plugin_->isAvailable(), "Qt WebEngine is not available");
        QVERIFY(libraryLoaded("libvok_browser.so"));
        QVERIFY(libraryLoaded("libQt6WebEngineCore"));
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

    // The page moves on its own server; a move to another server is refused, by the
    // page's script as by a link.
    void thePageStaysOnTheBridgesServer_data() {
        QTest::addColumn<bool>("sameServer");
        QTest::newRow("the bridge's own server") << true;
        QTest::newRow("a second server") << false;
    }
    void thePageStaysOnTheBridgesServer() {
        QFETCH(bool, sameServer);
        start(page(bridge_, "/sms-bridge"));
        QVERIFY(waitForAdaptedPage());
        const QString target = (sameServer ? bridge_ : other_).baseUrl() + QStringLiteral("/eco");
        eval(QStringLiteral("location.href = '%1'; 0").arg(target));
        if (sameServer) {
            QTRY_COMPARE_WITH_TIMEOUT(record_.tokens, QStringList{QStringLiteral("eco-token")}, 10000);
        } else {
            plugin_->navigate(windowId(), QUrl(target));
            QTest::qWait(2500);
            QVERIFY(other_.requestsTo(QStringLiteral("GET"), QStringLiteral("/eco")).isEmpty());
            QCOMPARE(evalText(QStringLiteral("location.pathname")), QStringLiteral("/sms-bridge"));
            QVERIFY(record_.tokens.isEmpty());
            QVERIFY(bridgeWindow());
        }
    }

    // A frame of another server inside the bridge page posts to it as the page's own
    // shim would: its messages carry its origin and are dropped.
    void anotherServersFrameIsIgnored() {
        start(page(bridge_, "/sms-bridge"));
        QVERIFY(waitForAdaptedPage());
        eval(QStringLiteral("var f = document.createElement('iframe'); f.src = '%1/marco'; document.body.appendChild(f); 0")
                 .arg(other_.baseUrl()));
        QTRY_VERIFY_WITH_TIMEOUT(other_.requestsTo(QStringLiteral("GET"), QStringLiteral("/marco")).size() == 1, 10000);
        // Neither the frame's scripts nor the page's own reach the web channel directly.
        QTRY_VERIFY_WITH_TIMEOUT(other_.requestsTo(QStringLiteral("GET"), QStringLiteral("/informe")).size() == 1, 10000);
        QCOMPARE(other_.requestsTo(QStringLiteral("GET"), QStringLiteral("/informe")).first().query.queryItemValue(
                     QStringLiteral("transporte")),
                 QStringLiteral("false"));
        QCOMPARE(eval(QStringLiteral("typeof qt !== 'undefined' && !!qt.webChannelTransport")), Json(false));
        QTest::qWait(2500);
        QVERIFY(record_.tokens.isEmpty());
        QVERIFY(bridgeWindow());
    }

    // The engine, loaded after the application started, draws the page on screen: its
    // colours where the page puts them, in the window's pixels as the display holds them
    // and in the window's own rendering of itself.
    void drawsThePageOnScreen() {
        const QString title = QStringLiteral("Prueba de dibujo");
        vok::engine::BrowserWindowPlugin::WindowOptions options;
        options.title = title;
        options.width = 400;
        options.height = 300;
        bool closed = false;
        QString error;
        const int id = plugin_->openWindow(options, [&closed] { closed = true; }, &error);
        QVERIFY2(id > 0, qPrintable(error));
        plugin_->navigate(id, QUrl(bridge_.baseUrl() + QStringLiteral("/dos-colores")));
        QWidget* window = visibleWindow(title);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QString loaded = QStringLiteral("location.pathname === '/dos-colores' && document.readyState === 'complete'");
        QTRY_VERIFY_WITH_TIMEOUT(evalIn(id, loaded) == Json(true), 20000);

        // The engine hands its frames over after the load: the page shows within a while.
        QTRY_VERIFY_WITH_TIMEOUT(showsTheTwoColourPage(window->screen()->grabWindow(window->winId()).toImage()), 10000);
        QVERIFY(showsTheTwoColourPage(window->grab().toImage()));

        plugin_->close(id);
        QTRY_VERIFY(closed);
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
