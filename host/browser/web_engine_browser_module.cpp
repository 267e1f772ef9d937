// libvok_browser.so: the browser window plugin's calls on Qt WebEngine. A top-level window
// per id with a normal title bar, a persistent browser profile per data folder, the
// caller's scripts at every document's creation, and window.chrome.webview.postMessage
// carried over a web channel with the origin of the frame that posted it.
#include <map>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLibraryInfo>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "host/browser/browser_module.h"

namespace vok::host {

namespace {

// Callbacks reach the caller from the event loop, never from inside the call that
// caused them, so that a caller may close or re-enter the plugin from any callback.
void runLater(std::function<void()> fn) {
    if (auto* app = QCoreApplication::instance()) QTimer::singleShot(0, app, std::move(fn));
}

// Where window.chrome.webview.postMessage lands: the page's side of the web channel.
class BridgeMessagePort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    engine::BrowserWindowPlugin::MessageListener listener;

public slots:
    // `origin` is the posting frame's, as the engine stamped it on the message event.
    void postMessage(const QString& origin, const QString& message) {
        // A copy: the listener may replace itself while it runs.
        if (auto l = listener) l(message, QUrl(origin));
    }
};

bool sameBrowserOrigin(const QUrl& a, const QUrl& b) {
    const auto port = [](const QUrl& u) {
        const QString scheme = u.scheme().toLower();
        return u.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
    };
    return a.isValid() && b.isValid() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

// A page whose main frame stays on one origin when one is given: links, scripts and
// redirects that would take it elsewhere are refused (frames inside it are free).
class BridgePage : public QWebEnginePage {
public:
    BridgePage(QWebEngineProfile* profile, QUrl allowedOrigin, QObject* parent)
        : QWebEnginePage(profile, parent), allowedOrigin_(std::move(allowedOrigin)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (isMainFrame && !allowedOrigin_.isEmpty() && !sameBrowserOrigin(url, allowedOrigin_)) return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    QUrl allowedOrigin_;
};

// Whether a window has closed, readable after the window itself has gone: the engine
// answers pending evaluations while the page is being destroyed.
struct BridgeWindowLife {
    bool closed = false;
};

// One browser window: a page of the given profile with the port registered on its web
// channel. `onClosed` runs once from the event loop, however the window closed.
class BridgeView : public QWebEngineView {
public:
    BridgeView(QWebEngineProfile* profile, const QUrl& allowedOrigin, std::function<void()> onClosed)
        : onClosed_(std::move(onClosed)) {
        setAttribute(Qt::WA_DeleteOnClose);
        auto* page = new BridgePage(profile, allowedOrigin, this);
        setPage(page);
        auto* channel = new QWebChannel(page);
        port = new BridgeMessagePort(this);
        channel->registerObject(QStringLiteral("vokWebView"), port);
        // In the isolated world only: no script of a page or of a frame in it can reach
        // the port but through the message event, which carries the sender's true origin.
        page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
        // window.close() from the page closes the window as the user would.
        QObject::connect(page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    }
    ~BridgeView() override { notifyClosed(); }

    bool isClosed() const { return life_->closed; }
    std::shared_ptr<const BridgeWindowLife> life() const { return life_; }
    BridgeMessagePort* port = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override {
        QWebEngineView::closeEvent(event);
        if (event->isAccepted()) notifyClosed();
    }

private:
    void notifyClosed() {
        if (life_->closed) return;
        life_->closed = true;
        if (port) port->listener = {};
        if (onClosed_) runLater(std::move(onClosed_));
        onClosed_ = {};
    }

    std::function<void()> onClosed_;
    std::shared_ptr<BridgeWindowLife> life_ = std::make_shared<BridgeWindowLife>();
};

// window.chrome.webview as the bridge page expects it, in the page's own world: a message
// goes out as a message event to the window, a text as it is, anything else as its JSON.
const char kWebViewShim[] = R"JS(
(function () {
  if (window.chrome && window.chrome.webview && window.chrome.webview.__vokShim) return;
  var webview = {
    __vokShim: true,
    postMessage: function (message) {
      var text = typeof message === 'string' ? message : JSON.stringify(message);
      window.postMessage({ __vokWebView: text === undefined ? '' : String(text) }, '*');
    }
  };
  try {
    window.chrome = window.chrome || {};
    window.chrome.webview = webview;
  } catch (e) {}
})();
)JS";

// The other end, in the isolated world: each message event for the port goes over the
// web channel with the origin the engine gave it (a frame inside the page posting to it
// shows its own). Messages that come before the channel is up wait in order.
const char kWebViewReceiver[] = R"JS(
(function () {
  var pending = [];
  var port = null;
  function flush() {
    while (port && pending.length) {
      var m = pending.shift();
      port.postMessage(m[0], m[1]);
    }
  }
  window.addEventListener('message', function (event) {
    var data = event.data;
    if (!data || typeof data !== 'object' || typeof data.__vokWebView !== 'string') return;
    pending.push([String(event.origin), data.__vokWebView]);
    flush();
  });
  var tries = 0;
  (function connect() {
    if (typeof QWebChannel !== 'function' || typeof qt === 'undefined' || !qt.webChannelTransport) {
      if (++tries < 400) setTimeout(connect, 25);
      return;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      port = channel.objects.vokWebView;
      flush();
    });
  })();
})();
)JS";

QString webChannelReceiver() {
    static const QString script = [] {
        QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        QString text;
        if (f.open(QIODevice::ReadOnly)) text = QString::fromUtf8(f.readAll());
        return text + QLatin1Char('\n') + QString::fromUtf8(kWebViewReceiver);
    }();
    return script;
}

// The result of an evaluation as JSON text: a script's text result is a JSON string,
// undefined and null are "null".
QString evaluationJson(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("null");
    const QByteArray wrapped = QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QWebEngineScript documentScript(const QString& name, const QString& source,
                                QWebEngineScript::ScriptWorldId world = QWebEngineScript::MainWorld) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    return script;
}

// The helper process the engine starts for its pages; without it the engine aborts the
// program, so it must be there before a window opens.
bool webEngineProcessFound() {
    QStringList candidates;
    const QString fromEnv = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!fromEnv.isEmpty()) candidates << fromEnv;
    candidates << QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess")
               << QCoreApplication::applicationDirPath() + QStringLiteral("/QtWebEngineProcess");
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable()) return true;
    }
    return false;
}

class WebEngineBrowserModule final : public BrowserModule {
public:
    ~WebEngineBrowserModule() override {
        // Without the application object the engine is gone already; what is left is freed
        // with the process.
        if (QCoreApplication::instance()) shutdown();
    }

    bool isAvailable() const override {
        return qobject_cast<QApplication*>(QCoreApplication::instance()) && webEngineProcessFound();
    }

    int openWindow(const WindowOptions& options, std::function<void()> onClosed, QString* error) override {
        if (!isAvailable()) {
            if (error) *error = QStringLiteral("El navegador integrado no está disponible en este equipo.");
            return 0;
        }
        if (!owner_) {
            owner_ = new QObject(QCoreApplication::instance());
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, owner_.data(),
                             [this] { shutdown(); });
        }
        for (auto it = windows_.begin(); it != windows_.end();) it = it->second ? std::next(it) : windows_.erase(it);

        auto* view = new BridgeView(profileFor(options.userDataFolder), options.allowedOrigin, std::move(onClosed));
        view->setWindowTitle(options.title);
        view->setAccessibleName(options.title);
        QSize size(options.width, options.height);
        // Never taller or wider than the screen, so that its title bar stays reachable.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableGeometry().size());
        view->resize(size);

        QWebEngineScriptCollection& scripts = view->page()->scripts();
        scripts.insert(documentScript(QStringLiteral("vok-webview-receiver"), webChannelReceiver(),
                                      QWebEngineScript::ApplicationWorld));
        scripts.insert(documentScript(QStringLiteral("vok-webview-shim"), QString::fromUtf8(kWebViewShim)));
        for (qsizetype i = 0; i < options.documentCreationScripts.size(); ++i)
            scripts.insert(documentScript(QStringLiteral("vok-document-%1").arg(i), options.documentCreationScripts[i]));

        const int id = nextId_++;
        windows_[id] = view;
        view->show();
        return id;
    }

    void setMessageListener(int windowId, MessageListener listener) override {
        if (BridgeView* view = find(windowId); view && view->port)
            view->port->listener = view->isClosed() ? MessageListener() : std::move(listener);
    }

    void navigate(int windowId, const QUrl& url) override {
        if (BridgeView* view = open(windowId)) view->setUrl(url);
    }

    QUrl currentUrl(int windowId) const override {
        BridgeView* view = open(windowId);
        return view ? view->page()->url() : QUrl();
    }

    void evaluate(int windowId, const QString& script, EvaluateCallback done) override {
        auto callback = std::make_shared<EvaluateCallback>(std::move(done));
        BridgeView* view = open(windowId);
        if (!view) {
            runLater([callback] { (*callback)(false, QStringLiteral("La ventana del navegador ya se cerró.")); });
            return;
        }
        // The engine calls back exactly once, with an empty value when the page goes first.
        view->page()->runJavaScript(script, QWebEngineScript::MainWorld,
                                    [life = view->life(), callback](const QVariant& value) {
                                        const bool alive = !life->closed;
                                        const QString text = alive ? evaluationJson(value)
                                                                   : QStringLiteral("La ventana del navegador se cerró.");
                                        runLater([callback, alive, text] { (*callback)(alive, text); });
                                    });
    }

    void show(int windowId) override {
        if (BridgeView* view = open(windowId)) {
            view->showNormal();
            view->raise();
            view->activateWindow();
        }
    }

    void close(int windowId) override {
        if (BridgeView* view = open(windowId)) view->close();
    }

    void shutdown() override {
        auto windows = std::move(windows_);
        windows_.clear();
        for (auto& [id, view] : windows) delete view.data();
        profiles_.clear();
        delete owner_.data();
    }

private:
    BridgeView* find(int id) const {
        const auto it = windows_.find(id);
        return it == windows_.end() ? nullptr : it->second.data();
    }
    BridgeView* open(int id) const {
        BridgeView* view = find(id);
        return view && !view->isClosed() ? view : nullptr;
    }

    QWebEngineProfile* profileFor(const QString& folder) {
        if (auto it = profiles_.find(folder); it != profiles_.end() && it->second) return it->second.data();
        QWebEngineProfile* profile = nullptr;
        if (folder.isEmpty()) {
            profile = new QWebEngineProfile(owner_);  // off the record
        } else {
            QDir().mkpath(folder);
            const QString name = QDir(folder).dirName();
            profile = new QWebEngineProfile(name.isEmpty() ? QStringLiteral("vok_browser") : name, owner_);
            profile->setPersistentStoragePath(folder);
            profile->setCachePath(folder + QStringLiteral("/cache"));
        }
        profiles_[folder] = profile;
        return profile;
    }

    QPointer<QObject> owner_;  // parent of the profiles; a child of the application
    std::map<QString, QPointer<QWebEngineProfile>> profiles_;
    std::map<int, QPointer<BridgeView>> windows_;
    int nextId_ = 1;
};

}  // namespace

}  // namespace vok::host

extern "C" Q_DECL_EXPORT vok::host::BrowserModule* vok_browser_module_create() {
    return new vok::host::WebEngineBrowserModule();
}
static_assert(std::is_same_v<decltype(&vok_browser_module_create), vok::host::BrowserModuleFactory>);

#include "web_engine_browser_module.moc"
