#include "host/plugins/browser_window_plugin.h"

#include <map>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#if VOK_HAVE_WEBENGINE
#include <QCloseEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLibraryInfo>
#include <QScreen>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#endif

namespace vok::host {

namespace {

// Callbacks reach the caller from the event loop, never from inside the call that
// caused them, so that a caller may close or re-enter the plugin from any callback.
void runLater(std::function<void()> fn) {
    if (auto* app = QCoreApplication::instance()) QTimer::singleShot(0, app, std::move(fn));
}

}  // namespace

#if VOK_HAVE_WEBENGINE

namespace {

// Where window.chrome.webview.postMessage lands: the page's side of the web channel.
class BridgeMessagePort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    engine::BrowserWindowPlugin::MessageListener listener;

public slots:
    void postMessage(const QString& message) {
        // A copy: the listener may replace itself while it runs.
        if (auto l = listener) l(message);
    }
};

// window.chrome.webview as the bridge page expects it, over the Qt web channel. Messages
// posted before the channel is up wait in order; a text goes as it is, anything else as
// its JSON.
const char kWebViewShim[] = R"JS(
(function () {
  if (window.chrome && window.chrome.webview && window.chrome.webview.__vokShim) return;
  var pending = [];
  var port = null;
  function flush() {
    while (port && pending.length) port.postMessage(pending.shift());
  }
  var webview = {
    __vokShim: true,
    postMessage: function (message) {
      var text = typeof message === 'string' ? message : JSON.stringify(message);
      pending.push(text === undefined ? '' : String(text));
      flush();
    }
  };
  try {
    window.chrome = window.chrome || {};
    window.chrome.webview = webview;
  } catch (e) {
    return;
  }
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

QString webChannelShim() {
    static const QString script = [] {
        QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        QString text;
        if (f.open(QIODevice::ReadOnly)) text = QString::fromUtf8(f.readAll());
        return text + QLatin1Char('\n') + QString::fromUtf8(kWebViewShim);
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

QWebEngineScript documentScript(const QString& name, const QString& source) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

// Whether a window has closed, readable after the window itself has gone: the engine
// answers pending evaluations while the page is being destroyed.
struct BridgeWindowLife {
    bool closed = false;
};

class BridgeView : public QWebEngineView {
public:
    BridgeView(QWebEngineProfile* profile, std::function<void()> onClosed) : onClosed_(std::move(onClosed)) {
        setAttribute(Qt::WA_DeleteOnClose);
        auto* page = new QWebEnginePage(profile, this);
        setPage(page);
        auto* channel = new QWebChannel(page);
        port = new BridgeMessagePort(this);
        channel->registerObject(QStringLiteral("vokWebView"), port);
        page->setWebChannel(channel, QWebEngineScript::MainWorld);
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

}  // namespace

struct NativeBrowserWindowPlugin::State {
    QPointer<QObject> owner;  // parent of the profiles; a child of the application
    std::map<QString, QPointer<QWebEngineProfile>> profiles;
    std::map<int, QPointer<BridgeView>> windows;
    int nextId = 1;

    BridgeView* find(int id) const {
        const auto it = windows.find(id);
        return it == windows.end() ? nullptr : it->second.data();
    }
    BridgeView* open(int id) const {
        BridgeView* view = find(id);
        return view && !view->isClosed() ? view : nullptr;
    }

    QWebEngineProfile* profileFor(const QString& folder) {
        if (auto it = profiles.find(folder); it != profiles.end() && it->second) return it->second.data();
        QWebEngineProfile* profile = nullptr;
        if (folder.isEmpty()) {
            profile = new QWebEngineProfile(owner);  // off the record
        } else {
            QDir().mkpath(folder);
            const QString name = QDir(folder).dirName();
            profile = new QWebEngineProfile(name.isEmpty() ? QStringLiteral("vok_browser") : name, owner);
            profile->setPersistentStoragePath(folder);
            profile->setCachePath(folder + QStringLiteral("/cache"));
        }
        profiles[folder] = profile;
        return profile;
    }
};

NativeBrowserWindowPlugin::NativeBrowserWindowPlugin() : state_(std::make_unique<State>()) {}

NativeBrowserWindowPlugin::~NativeBrowserWindowPlugin() {
    // Without the application object the engine is gone already; what is left is freed
    // with the process.
    if (QCoreApplication::instance()) shutdown();
}

bool NativeBrowserWindowPlugin::isAvailable() const {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && webEngineProcessFound();
}

int NativeBrowserWindowPlugin::openWindow(const WindowOptions& options, std::function<void()> onClosed,
                                          QString* error) {
    if (!isAvailable()) {
        if (error) *error = QStringLiteral("El navegador integrado no está disponible en este equipo.");
        return 0;
    }
    if (!state_->owner) {
        state_->owner = new QObject(QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, state_->owner.data(),
                         [this] { shutdown(); });
    }
    for (auto it = state_->windows.begin(); it != state_->windows.end();)
        it = it->second ? std::next(it) : state_->windows.erase(it);

    auto* view = new BridgeView(state_->profileFor(options.userDataFolder), std::move(onClosed));
    view->setWindowTitle(options.title);
    view->setAccessibleName(options.title);
    QSize size(options.width, options.height);
    // Never taller or wider than the screen, so that its title bar stays reachable.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    view->resize(size);

    QWebEngineScriptCollection& scripts = view->page()->scripts();
    scripts.insert(documentScript(QStringLiteral("vok-webview-shim"), webChannelShim()));
    for (qsizetype i = 0; i < options.documentCreationScripts.size(); ++i)
        scripts.insert(documentScript(QStringLiteral("vok-document-%1").arg(i), options.documentCreationScripts[i]));

    const int id = state_->nextId++;
    state_->windows[id] = view;
    view->show();
    return id;
}

void NativeBrowserWindowPlugin::setMessageListener(int windowId, MessageListener listener) {
    if (BridgeView* view = state_->find(windowId); view && view->port)
        view->port->listener = view->isClosed() ? MessageListener() : std::move(listener);
}

void NativeBrowserWindowPlugin::navigate(int windowId, const QUrl& url) {
    if (BridgeView* view = state_->open(windowId)) view->setUrl(url);
}

QUrl NativeBrowserWindowPlugin::currentUrl(int windowId) const {
    BridgeView* view = state_->open(windowId);
    return view ? view->page()->url() : QUrl();
}

void NativeBrowserWindowPlugin::evaluate(int windowId, const QString& script, EvaluateCallback done) {
    auto callback = std::make_shared<EvaluateCallback>(std::move(done));
    BridgeView* view = state_->open(windowId);
    if (!view) {
        runLater([callback] { (*callback)(false, QStringLiteral("La ventana del navegador ya se cerró.")); });
        return;
    }
    // The engine calls back exactly once, with an empty value when the page goes first.
    view->page()->runJavaScript(script, QWebEngineScript::MainWorld, [life = view->life(), callback](const QVariant& value) {
        const bool alive = !life->closed;
        const QString text = alive ? evaluationJson(value) : QStringLiteral("La ventana del navegador se cerró.");
        runLater([callback, alive, text] { (*callback)(alive, text); });
    });
}

void NativeBrowserWindowPlugin::show(int windowId) {
    if (BridgeView* view = state_->open(windowId)) {
        view->showNormal();
        view->raise();
        view->activateWindow();
    }
}

void NativeBrowserWindowPlugin::close(int windowId) {
    if (BridgeView* view = state_->open(windowId)) view->close();
}

void NativeBrowserWindowPlugin::shutdown() {
    auto windows = std::move(state_->windows);
    state_->windows.clear();
    for (auto& [id, view] : windows) delete view.data();
    state_->profiles.clear();
    delete state_->owner.data();
}

#else  // without the engine

struct NativeBrowserWindowPlugin::State {};

NativeBrowserWindowPlugin::NativeBrowserWindowPlugin() : state_(std::make_unique<State>()) {}
NativeBrowserWindowPlugin::~NativeBrowserWindowPlugin() = default;
bool NativeBrowserWindowPlugin::isAvailable() const { return false; }
int NativeBrowserWindowPlugin::openWindow(const WindowOptions&, std::function<void()>, QString* error) {
    if (error) *error = QStringLiteral("El navegador integrado no está disponible en este equipo.");
    return 0;
}
void NativeBrowserWindowPlugin::setMessageListener(int, MessageListener) {}
void NativeBrowserWindowPlugin::navigate(int, const QUrl&) {}
QUrl NativeBrowserWindowPlugin::currentUrl(int) const { return {}; }
void NativeBrowserWindowPlugin::evaluate(int, const QString&, EvaluateCallback done) {
    runLater([done = std::move(done)] { done(false, QStringLiteral("El navegador integrado no está disponible.")); });
}
void NativeBrowserWindowPlugin::show(int) {}
void NativeBrowserWindowPlugin::close(int) {}
void NativeBrowserWindowPlugin::shutdown() {}

#endif

}  // namespace vok::host

#if VOK_HAVE_WEBENGINE
#include "browser_window_plugin.moc"
#endif
