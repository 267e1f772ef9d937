/*
 * Runs phone verification in an embedded browser window and hands the resulting token to the
 * caller. Starting a session closes the one in the process-wide slot, opens a window, stores the
 * new session in the slot and launches it. From then on the page is heard two ways, by posted
 * messages and by a timer that probes its token field, and both end in the same completion step.
 * Success, a page error before the code was sent and a closed window all pass through `dispose`,
 * which runs its body once and empties the slot. Callbacks held by the window or timer keep only
 * weak references to the session.
 */
#include "services/desktop_sms_bridge_service.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include "engine/plugin_registry.h"
#include "engine/plugins.h"
#include "models/json_readers.h"
#include "startup.h"

namespace {

using vok::engine::BrowserWindowPlugin;

const QString kBridgeUnavailable = QStringLiteral(
    "Este equipo no tiene el navegador integrado instalado. Instálalo para verificar el teléfono dentro de la app.");
// Used only when the plugin reports a failed opening without a text of its own.
const QString kBridgeOpenFailed = QStringLiteral("No se pudo abrir la ventana de verificación.");
const QString kBridgeSmsFailed = QStringLiteral("No se pudo verificar el SMS.");
const QString kBridgeClosedByUser = QStringLiteral("Se cerró la ventana de verificación.");

// Looked up at every use: tests swap the plugin, and a window the current plugin does not
// know is simply ignored by it.
BrowserWindowPlugin* bridgePlugin() { return vok::engine::PluginRegistry::instance().get<BrowserWindowPlugin>(); }

// Returned by reference so that callers can assign and reset the slot itself. It may hold the last
// strong reference to a session, so code that empties it while a session method runs needs its own
// shared_ptr.
std::shared_ptr<DesktopSmsBridgeSession>& activeBridgeSlot() {
    static std::shared_ptr<DesktopSmsBridgeSession> slot;
    return slot;
}

// Adapts the bridge page for the window: converging, it writes only where the page
// differs from its target, so a run caused by its own changes changes nothing.
const char kBridgePageScript[] = R"JS(
(function () {
  'use strict';
  if (window.__nubraBridgeAdapter) return;
  var adapter = window.__nubraBridgeAdapter = { runs: 0 };
  var STYLE_ID = 'nubra-embedded-bridge-style';
  var STEPS = [
    'Completa el captcha y presiona "Enviar código SMS".',
    'Ingresa aquí el código recibido por SMS.',
    'Cuando se verifique, vuelve a la app para continuar.'
  ];
  function setText(el, text) {
    if (el && el.textContent !== text) el.textContent = text;
  }
  function setCaption(el, text) {
    if (!el) return;
    if (el.tagName === 'INPUT') {
      if (el.value !== text) el.value = text;
    } else {
      setText(el, text);
    }
  }
  function applyStyle() {
    if (document.getElementById(STYLE_ID)) return;
    var parent = document.head || document.documentElement;
    if (!parent) return;
    var style = document.createElement('style');
    style.id = STYLE_ID;
    style.textContent = '#tokenSection { display: none !important; }';
    parent.appendChild(style);
  }
  function applySteps() {
    var list = document.querySelector('.steps');
    if (!list) return;
    var items = list.childNodes;
    var same = items.length === STEPS.length;
    for (var i = 0; same && i < STEPS.length; i++)
      same = items[i].nodeName === 'LI' && items[i].textContent === STEPS[i];
    if (same) return;
    list.replaceChildren.apply(list, STEPS.map(function (text) {
      var item = document.createElement('li');
      item.textContent = text;
      return item;
    }));
  }
  function interceptVerify(button) {
    if (button.dataset.nubraIntercepted !== undefined) return;
    if (typeof window.nubraSmsBridgeConfirm !== 'function') return;
    // A deep copy carries none of the page's own handlers.
    var copy = button.cloneNode(true);
    copy.dataset.nubraIntercepted = '1';
    copy.addEventListener('click', function (event) {
      event.preventDefault();
      var input = document.getElementById('code');
      var code = input ? input.value : '';
      copy.disabled = true;
      Promise.resolve()
        .then(function () { return window.nubraSmsBridgeConfirm(code); })
        .catch(function () { copy.disabled = false; });
    });
    button.replaceWith(copy);
  }
  function apply() {
    if (!document.documentElement) return;
    applyStyle();
    setText(document.querySelector('h1'), 'Verificación de teléfono');
    setText(document.querySelector('.lead'),
      'Completa el reCAPTCHA, envía el SMS e ingresa aquí el código de 6 dígitos. La app continuará automáticamente.');
    applySteps();
    setCaption(document.getElementById('sendBtn'), '1) Enviar código SMS');
    var verify = document.getElementById('verifyBtn');
    if (verify) {
      setCaption(verify, '2) Verificar teléfono');
      interceptVerify(verify);
    }
    var copyBtn = document.getElementById('copyBtn');
    if (copyBtn && copyBtn.style.display !== 'none') copyBtn.style.display = 'none';
    setCaption(document.getElementById('finishBtn'), 'Cerrar ventana');
    var status = document.getElementById('status');
    if (status) {
      var text = (status.textContent || '').trim();
      if (text === 'Estado: listo') setText(status, 'Estado: completa el captcha y envía el SMS');
      else if (text.indexOf('token generado') !== -1)
        setText(status, 'Estado: teléfono verificado. Regresando a Kernova...');
    }
  }
  function start() {
    apply();
    new MutationObserver(function () {
      adapter.runs++;
      apply();
    }).observe(document, { childList: true, subtree: true });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start, { once: true });
  else start();
})();
)JS";

// The finished token and the status line, as the JSON text of an object.
const char kBridgeTokenProbe[] = R"JS(
(function () {
  var token = document.getElementById('token');
  var status = document.getElementById('status');
  return JSON.stringify({
    token: token && ('value' in token) && token.value != null ? String(token.value).trim() : '',
    status: status ? (status.textContent || '').trim() : ''
  });
})()
)JS";

// Does not throw on bad input: text nested too deeply is refused before the parser sees it, and
// malformed text gives the same discarded value. Callers therefore check the type before reading
// fields.
Json parseBridgeJson(const QString& text) {
    const std::string bytes = text.toStdString();
    if (vok::json::nestedDeeperThan(bytes)) return Json(Json::value_t::discarded);
    return Json::parse(bytes, nullptr, false);
}

// A script's result from the window, as JSON text.
QCoro::Task<QString> evaluateInBridgeWindow(int windowId, QString script) {
    BrowserWindowPlugin* plugin = bridgePlugin();
    if (!plugin) throw std::runtime_error("el navegador integrado no está registrado");
    // Shared with the callback, so whichever of the two finishes last still finds it alive. A
    // callback that runs inside `evaluate` is fine too, because `wait` looks at the state before
    // it waits for the signal.
    auto result = std::make_shared<BridgeOneShot>();
    plugin->evaluate(windowId, script, [result](bool ok, const QString& text) {
        if (ok) result->complete(text);
        else result->fail(text);
    });
    auto waiting = result->wait();
    co_return co_await std::move(waiting);
}

// Keeps a std::exception from a caller's callback out of the session's own steps, which would
// otherwise stop halfway; it is logged with `what` as the label. An empty function is skipped.
void callQuietly(const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        vok::startup::debugLine(QStringLiteral("Desktop SMS bridge %1 error: %2").arg(QLatin1String(what), QString::fromUtf8(e.what())));
    }
}

// Fills in the scheme's default so that equal origins compare equal: an https address without a
// port and one with an explicit 443 both give 443. Any other scheme without a port gives -1.
int portOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

}  // namespace

// --- BridgeOneShot ---------------------------------------------------------------------

std::optional<QString> BridgeOneShot::failure() const {
    // Nothing while pending or complete, so a failure with an empty text can still be told from no
    // failure.
    if (state_ != State::Failed) return std::nullopt;
    return failure_;
}

void BridgeOneShot::complete(const QString& value) {
    if (state_ != State::Pending) return;
    // State and value are set before the signal, because slots and resumed waiters read them while
    // `settled` is being emitted.
    state_ = State::Complete;
    value_ = value;
    emit settled();
}

void BridgeOneShot::fail(const QString& text) {
    if (state_ != State::Pending) return;
    state_ = State::Failed;
    failure_ = text;
    emit settled();
}

QCoro::Task<QString> BridgeOneShot::wait() {
    // The signal is emitted once, so waiting for it after the one-shot has settled would never
    // end; a settled one goes straight to its result.
    if (state_ == State::Pending) co_await qCoro(this, &BridgeOneShot::settled);
    if (state_ == State::Failed) throw std::runtime_error(failure_.toStdString());
    // Returns a copy, leaving the member in place for other waiters and for `value`.
    co_return QString(value_);
}

// --- DesktopSmsBridgeSession -----------------------------------------------------------

DesktopSmsBridgeSession::DesktopSmsBridgeSession(int windowId, QUrl bridgeUrl,
                                                 std::shared_ptr<BridgeOneShot> windowClosed, Callbacks callbacks)
    : windowId_(windowId),
      bridgeUrl_(std::move(bridgeUrl)),
      windowClosed_(std::move(windowClosed)),
      codeSent_(std::make_shared<BridgeOneShot>()),
      callbacks_(std::move(callbacks)) {}

// The timer belongs to the application, not to the session, so without this it would go on ticking
// after the session is gone.
DesktopSmsBridgeSession::~DesktopSmsBridgeSession() { stopPollTimer(); }

void DesktopSmsBridgeSession::stopPollTimer() {
    // Later, not now: this may run inside the timer's own tick.
    if (pollTimer_) {
        pollTimer_->stop();
        pollTimer_->deleteLater();
    }
    // The QPointer would clear itself only when the deferred deletion runs. Clearing it now makes
    // a second call harmless and frees the member for a new timer.
    pollTimer_ = nullptr;
}

const QString& DesktopSmsBridgeSession::injectedPageScript() {
    static const QString script = QString::fromUtf8(kBridgePageScript);
    return script;
}

const QString& DesktopSmsBridgeSession::tokenProbeScript() {
    static const QString script = QString::fromUtf8(kBridgeTokenProbe);
    return script;
}

void DesktopSmsBridgeSession::launch(const QUrl& url) {
    BrowserWindowPlugin* plugin = bridgePlugin();
    if (!plugin || disposed_) return;
    // Weak, so that the listener held by the plugin does not keep the session alive. It needs a
    // session already owned by a shared_ptr, which is why this happens here and not in the
    // constructor.
    std::weak_ptr<DesktopSmsBridgeSession> weak = weak_from_this();
    plugin->setMessageListener(windowId_, [weak](const QString& message, const QUrl& origin) {
        if (auto self = weak.lock()) self->_handleMessage(message, origin);
    });
    // The listener is registered before navigating, so a message posted early in the page's life
    // already has a receiver.
    plugin->navigate(windowId_, url);
    _startTokenPolling();
    // The window may have closed between its opening and this point. Its signal would then already
    // have passed, and a connection made now would never fire.
    if (windowClosed_->isSettled()) {
        onWindowClosed();
    } else {
        QObject::connect(windowClosed_.get(), &BridgeOneShot::settled, windowClosed_.get(), [weak] {
            if (auto self = weak.lock()) self->onWindowClosed();
        });
    }
}

void DesktopSmsBridgeSession::show() {
    if (disposed_) return;
    if (BrowserWindowPlugin* plugin = bridgePlugin()) plugin->show(windowId_);
}

void DesktopSmsBridgeSession::dispose(bool closeWindow) {
    // Makes repeated and nested calls harmless. The flag is set before the window is closed, so a
    // close reported from inside `close` finds the session disposed and `onWindowClosed` returns
    // without reporting a user's action.
    if (disposed_) return;
    disposed_ = true;
    stopPollTimer();
    if (BrowserWindowPlugin* plugin = bridgePlugin()) {
        plugin->setMessageListener(windowId_, {});
        if (closeWindow) plugin->close(windowId_);
    }
    // Comes last because `onClosed` empties the active slot and may drop its reference to this
    // session. Callers hold a shared_ptr across `dispose`, so the object and the callback outlive
    // the call.
    callQuietly(callbacks_.onClosed, "close");
}

void DesktopSmsBridgeSession::onWindowClosed() {
    if (disposed_) return;  // closed by dispose itself
    // A token being handed over is no ending: its handler decides what follows.
    const bool byUser = !completing_ && !completed_;
    // The window is already gone, so it is not closed again. If it closed while `onToken` was
    // still running, `byUser` is false and the session ends without calling `onEnded`.
    dispose(false);
    if (byUser) notifyEnded(kBridgeClosedByUser);
}

void DesktopSmsBridgeSession::notifyEnded(const QString& text) {
    if (endedNotified_ || !callbacks_.onEnded) return;
    // Set before the call, so that a callback leading back here cannot report a second ending. The
    // local copy of the function stays valid even if the callback releases the session.
    endedNotified_ = true;
    const auto onEnded = callbacks_.onEnded;
    callQuietly([&onEnded, &text] { onEnded(text); }, "end");
}

// Compares scheme, host and port and ignores path and query, so the bridge's other pages count as
// well. The same host over http instead of https does not match.
bool DesktopSmsBridgeSession::isBridgeOrigin(const QUrl& url) const {
    return url.isValid() && !url.host().isEmpty() && url.scheme().compare(bridgeUrl_.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(bridgeUrl_.host(), Qt::CaseInsensitive) == 0 && portOf(url) == portOf(bridgeUrl_);
}

// Asks the plugin for the address at each call, since the page may have navigated since the last
// one. Without a plugin the answer is no.
bool DesktopSmsBridgeSession::fromBridgeOrigin() const {
    BrowserWindowPlugin* plugin = bridgePlugin();
    return plugin && isBridgeOrigin(plugin->currentUrl(windowId_));
}

void DesktopSmsBridgeSession::_startTokenPolling() {
    // A restart replaces the old timer, so two never poll side by side.
    stopPollTimer();
    // A child of the application, so that it never outlives the event loop it runs on.
    pollTimer_ = new QTimer(QCoreApplication::instance());
    pollTimer_->setInterval(kPollIntervalMs);
    std::weak_ptr<DesktopSmsBridgeSession> weak = weak_from_this();
    QObject::connect(pollTimer_.data(), &QTimer::timeout, pollTimer_.data(), [weak] {
        if (auto self = weak.lock()) self->_pollForToken();
    });
    pollTimer_->start();
}

QCoro::Task<void> DesktopSmsBridgeSession::_pollForToken() {
    // Ticks that arrive during a running probe are dropped, not queued: if a probe takes 2000 ms,
    // those at 900 and 1800 ms return here. Nothing is probed while a token is being handed over
    // either.
    if (disposed_ || polling_ || completing_) co_return;
    polling_ = true;
    // Kept alive until the poll has ended, whatever ends the session meanwhile.
    const auto self = shared_from_this();
    try {
        auto evaluation = evaluateInBridgeWindow(windowId_, tokenProbeScript());
        const QString result = co_await std::move(evaluation);
        // A page that was navigated away from the bridge cannot hand in a token.
        if (!disposed_ && fromBridgeOrigin()) {
            const Json state = _decodeBridgeState(result);
            const QString token = json_readers::textAt(state, "token").trimmed();
            if (!token.isEmpty()) {
                // A failing handler throws through this await into the catch below. The token is
                // still in the page, so a later tick reads it and tries the handler again for as
                // long as the session lives.
                auto completion = _completeWithToken(token);
                co_await std::move(completion);
            }
        }
    } catch (...) {
        // The next tick tries again.
    }
    // Reached after success, failure and an empty probe alike; if it stayed set, every later tick
    // would return at once.
    polling_ = false;
}

// The probe returns JSON text, which the browser may encode once more as a JSON string. Then the
// first parse gives a string such as {"token":"abc"} and the second gives the object. Blank,
// malformed or other results become an empty object, which the poll reads as no token yet.
Json DesktopSmsBridgeSession::_decodeBridgeState(const QString& result) {
    if (result.trimmed().isEmpty()) return Json::object();
    Json value = parseBridgeJson(result);
    if (value.is_string()) {
        const QString inner = QString::fromStdString(value.get<std::string>());
        if (!inner.trimmed().isEmpty()) value = parseBridgeJson(inner);
    }
    if (value.is_object()) return value;
    return Json::object();
}

void DesktopSmsBridgeSession::_handleMessage(const QString& message, const QUrl& origin) {
    // A frame of another server inside the bridge page (an advert, a captcha) may post
    // too: only the bridge's own frames speak for it.
    if (disposed_ || !isBridgeOrigin(origin) || !fromBridgeOrigin()) return;
    const Json m = parseBridgeJson(message);
    if (m.is_discarded() || !m.is_object()) return;
    const QString type = json_readers::textAt(m, "type").trimmed();
    if (type == QLatin1String("firebase_sms_status")) {
        // Other statuses and repeats of "code_sent" are ignored, so `onCodeSent` runs at most once
        // per session.
        if (json_readers::textAt(m, "status").trimmed() != QLatin1String("code_sent") || codeSentNotified_) return;
        codeSentNotified_ = true;
        // The callback runs before `codeSent_` settles, so whoever waits on that one-shot resumes
        // after the caller has been told.
        callQuietly(callbacks_.onCodeSent, "code-sent");
        codeSent_->complete();
    } else if (type == QLatin1String("firebase_sms_error")) {
        QString text = json_readers::textAt(m, "message");
        if (text.trimmed().isEmpty()) text = kBridgeSmsFailed;
        // Once the code has been sent, an error no longer ends the session: it is only logged,
        // while window and polling stay, so a token can still arrive.
        if (codeSent_->isComplete()) {
            vok::startup::debugLine(QStringLiteral("Desktop SMS bridge error: ") + text);
            return;
        }
        codeSent_->fail(text);
        // Kept alive through its own disposal: the slot may hold its last reference.
        const auto self = shared_from_this();
        // Disposing first empties the active slot before `onEnded` runs, so the callback sees no
        // active session. It also keeps the closing window from being reported as closed by the
        // user, leaving the page's own text as the one ending.
        dispose(true);
        notifyEnded(text);
    } else if (type == QLatin1String("firebase_sms_token")) {
        const QString token = json_readers::textAt(m, "token").trimmed();
        if (!token.isEmpty()) _completeWithToken(token);  // not awaited; its failure is logged
    }
}

QCoro::Task<void> DesktopSmsBridgeSession::_completeWithToken(QString token) {
    // The poll and a posted message can both bring the same token. The first sets `completing_`
    // before it suspends, and the second returns here without an error, so the handler does not
    // run twice at the same time.
    if (disposed_ || completing_) co_return;
    completing_ = true;
    const auto self = shared_from_this();
    try {
        // The handler is copied into the coroutine, and `token` is a by-value parameter, so both
        // outlive the suspension even though the handler receives a reference. Without a handler
        // the token still completes the session.
        if (const TokenHandler handler = callbacks_.onToken) {
            auto handed = handler(token);
            co_await std::move(handed);
        }
    } catch (const std::exception& e) {
        // Cleared so that the next poll may hand the token in again. The rethrow tells an awaiting
        // caller that this attempt failed.
        completing_ = false;
        vok::startup::debugLine(QStringLiteral("Desktop SMS bridge completion error: ") + QString::fromUtf8(e.what()) +
                                QLatin1Char('\n'));
        throw;
    } catch (...) {
        completing_ = false;
        vok::startup::debugLine(QStringLiteral("Desktop SMS bridge completion error: (desconocido)\n"));
        throw;
    }
    completing_ = false;
    completed_ = true;
    // Closes the window and empties the slot. If the window was closed while the handler ran, the
    // session is already disposed and this does nothing.
    dispose(true);
}

// --- DesktopSmsBridgeService -----------------------------------------------------------

std::shared_ptr<DesktopSmsBridgeSession> DesktopSmsBridgeService::activeSession() { return activeBridgeSlot(); }

QString DesktopSmsBridgeService::_getWebViewPath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Only joins the path; the folder is not created here.
    return QDir(base).filePath(QStringLiteral("kernova_sms_bridge_webview"));
}

// Parameters are taken by value because the coroutine may suspend while closing an older window,
// when references to the caller's arguments could already dangle.
QCoro::Task<void> DesktopSmsBridgeService::startVerificationSession(QString url, std::function<void()> onCodeSent,
                                                                    DesktopSmsBridgeSession::TokenHandler onToken,
                                                                    std::function<void(const QString&)> onEnded) {
    BrowserWindowPlugin* plugin = bridgePlugin();
    // Checked before the old session is touched, so a machine without the browser does not lose a
    // running verification.
    if (!plugin || !plugin->isAvailable()) throw std::runtime_error(kBridgeUnavailable.toStdString());
    // One window at a time; a start that overlapped this one may have opened its own.
    while (activeBridgeSlot()) {
        auto disposal = disposeActiveSession();
        co_await std::move(disposal);
    }
    // Looked up again because the registered plugin may have changed while the old window was
    // closing.
    plugin = bridgePlugin();
    if (!plugin || !plugin->isAvailable()) throw std::runtime_error(kBridgeUnavailable.toStdString());

    BrowserWindowPlugin::WindowOptions options;
    options.title = QString::fromUtf8(kWindowTitle);
    options.width = kWindowWidth;
    options.height = kWindowHeight;
    options.userDataFolder = _getWebViewPath();
    options.documentCreationScripts = {DesktopSmsBridgeSession::injectedPageScript()};
    // The page may not leave the bridge's server: another site in this window could pose
    // as the verification.
    const QUrl address(url);
    // Leaves scheme, host and port: an address ending in /verify?x=1#top loses all of that part.
    options.allowedOrigin = address.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    // Exists before the session because `openWindow` needs the closing callback at once. A close
    // reported before the session is built is kept here, and `launch` picks it up.
    auto closed = std::make_shared<BridgeOneShot>();
    QString error;
    const int windowId = plugin->openWindow(options, [closed] { closed->complete(); }, &error);
    if (windowId <= 0) throw std::runtime_error((error.isEmpty() ? kBridgeOpenFailed : error).toStdString());

    DesktopSmsBridgeSession::Callbacks callbacks;
    callbacks.onCodeSent = std::move(onCodeSent);
    callbacks.onToken = std::move(onToken);
    callbacks.onEnded = std::move(onEnded);
    auto session = std::make_shared<DesktopSmsBridgeSession>(windowId, address, closed, std::move(callbacks));
    std::weak_ptr<DesktopSmsBridgeSession> weak = session;
    // Set after construction because it needs a pointer to the session. A strong one would form a
    // cycle, the session owning a callback that owns the session. The comparison keeps an old
    // session from emptying a slot that already holds a newer one.
    session->callbacks_.onClosed = [weak] {
        auto& slot = activeBridgeSlot();
        if (slot && slot == weak.lock()) slot.reset();
    };
    // Filled before `launch`, which may dispose the session at once if the window has already
    // closed; `onClosed` must then find it here to remove it. There is no co_await between the
    // loop's last check and this line, so another start cannot resume in between.
    activeBridgeSlot() = session;
    session->launch(address);
}

void DesktopSmsBridgeService::showActiveSession() {
    if (const auto session = activeBridgeSlot()) session->show();
}

QCoro::Task<void> DesktopSmsBridgeService::disposeActiveSession() {
    // A strong reference of its own: `dispose` empties the slot, and the session must live until
    // the wait on its one-shot is over.
    const std::shared_ptr<DesktopSmsBridgeSession> session = activeBridgeSlot();
    if (!session) co_return;
    session->dispose(true);
    // Usually `onClosed` has done this already. It matters for a session disposed earlier, whose
    // `dispose` returns at once, and it leaves a newer session in place.
    if (activeBridgeSlot() == session) activeBridgeSlot().reset();
    auto waiting = session->windowClosed().wait();
    co_await std::move(waiting);
}
