#pragma once

// The SMS verification window: the bridge page in the embedded browser (reached only
// through the browser window plugin), adapted by an injected script, listened to for its
// web messages and polled every 900 ms for the finished Firebase ID token. At most one
// window exists: the process-wide active session.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"

// A one-shot completion: pending, then complete or failed, once.
class BridgeOneShot : public QObject {
    Q_OBJECT
public:
    bool isComplete() const { return state_ == State::Complete; }
    bool isSettled() const { return state_ != State::Pending; }
    std::optional<QString> failure() const;
    const QString& value() const { return value_; }
    // The first of complete and fail counts; later calls change nothing.
    void complete(const QString& value = {});
    void fail(const QString& text);
    // The value once settled; a failure throws std::runtime_error with its text. The
    // caller keeps the one-shot alive while it waits.
    QCoro::Task<QString> wait();

signals:
    void settled();

private:
    enum class State { Pending, Complete, Failed };
    State state_ = State::Pending;
    QString value_;
    QString failure_;
};

class DesktopSmsBridgeSession : public std::enable_shared_from_this<DesktopSmsBridgeSession> {
public:
    using TokenHandler = std::function<QCoro::Task<void>(const QString& token)>;
    struct Callbacks {
        std::function<void()> onClosed;  // set by the service
        std::function<void()> onCodeSent;
        TokenHandler onToken;
        // Once, when the live session ends without a token: the page's error before a code
        // was sent, or the window closed by the user.
        std::function<void(const QString& text)> onEnded;
    };

    DesktopSmsBridgeSession(int windowId, QUrl bridgeUrl, std::shared_ptr<BridgeOneShot> windowClosed,
                            Callbacks callbacks);
    ~DesktopSmsBridgeSession();

    void launch(const QUrl& url);
    void show();
    void dispose(bool closeWindow = true);

    int windowId() const { return windowId_; }
    bool isDisposed() const { return disposed_; }
    bool isPolling() const { return polling_; }
    bool isCompleting() const { return completing_; }
    // The code-sent signal: complete at "code_sent", failed by an error before it.
    BridgeOneShot& codeSent() { return *codeSent_; }
    // Complete once the window has closed, however it closed.
    BridgeOneShot& windowClosed() { return *windowClosed_; }

    void _startTokenPolling();
    QCoro::Task<void> _pollForToken();
    // `origin` is the posting frame's: only the bridge's own origin counts, and only while
    // the page itself is on it.
    void _handleMessage(const QString& message, const QUrl& origin);
    QCoro::Task<void> _completeWithToken(QString token);
    // The evaluation's result: an object, also when it came encoded twice; else empty.
    static Json _decodeBridgeState(const QString& result);

    static const QString& injectedPageScript();
    static const QString& tokenProbeScript();
    static constexpr int kPollIntervalMs = 900;

private:
    friend class DesktopSmsBridgeService;  // sets onClosed, which needs the session itself
    bool fromBridgeOrigin() const;
    bool isBridgeOrigin(const QUrl& url) const;
    void stopPollTimer();
    void onWindowClosed();
    void notifyEnded(const QString& text);

    int windowId_;
    QUrl bridgeUrl_;
    std::shared_ptr<BridgeOneShot> windowClosed_;
    std::shared_ptr<BridgeOneShot> codeSent_;
    Callbacks callbacks_;
    QPointer<QTimer> pollTimer_;
    bool codeSentNotified_ = false;
    bool polling_ = false;
    bool completing_ = false;
    bool completed_ = false;
    bool disposed_ = false;
    bool endedNotified_ = false;
};

class DesktopSmsBridgeService {
public:
    DesktopSmsBridgeService() = delete;

    static constexpr const char kWindowTitle[] = "Verificación SMS";
    static constexpr int kWindowWidth = 520;
    static constexpr int kWindowHeight = 820;

    // Opens the window on `url` (closing an active one first) and returns once the page is
    // loading; the verification goes on through the callbacks. Fails, opening nothing, when
    // this PC has no embedded browser.
    static QCoro::Task<void> startVerificationSession(QString url, std::function<void()> onCodeSent,
                                                      DesktopSmsBridgeSession::TokenHandler onToken,
                                                      std::function<void(const QString& text)> onEnded = {});
    // Brings the active session's window to the front; nothing without one.
    static void showActiveSession();
    // Disposes the active session, closing its window, and waits until it has closed.
    static QCoro::Task<void> disposeActiveSession();

    static std::shared_ptr<DesktopSmsBridgeSession> activeSession();
    // The browser's data folder: Documents (else the application data folder) joined with
    // "kernova_sms_bridge_webview".
    static QString _getWebViewPath();
};
