#include "startup.h"

#include <cstdio>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <sqlite3.h>

#include "app_services.h"
#include "engine/lazy_library.h"
#include "engine/plugin_registry.h"
#include "engine/plugins.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "services/empresa_actual.h"
#include "core/http_client.h"
#include "services/mobile_push_notification_service.h"
#include "services/ntfy_notification_service.h"
#include "core/tls_helper_io.h"
#include "core/toast_service.h"
#include "theme_notifier.h"
#include "utils/after_first_frame.h"
#include "utils/wheel_focus_rule.h"
#include "vok/build_settings.h"
#include "vok/system_libraries.h"
#include "shell/toast_host.h"

namespace vok::startup {

namespace {
std::function<void(const QString&)>& sink() {
    static std::function<void(const QString&)> s;
    return s;
}
RootFactory& rootFactory() {
    static RootFactory f;
    return f;
}

bool parseInt(const QString& text, int* out) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok) *out = v;
    return ok;
}

QWidget* buildTitleBar(const TitleBarMode& mode, QWidget* view) {
    // The embedded browser's title bar: this process draws that 40-pixel bar and nothing else.
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, mode.topMargin, 0, 0);
    auto* bar = new QWidget(view);
    bar->setObjectName(QStringLiteral("webViewTitleBar"));
    bar->setProperty("windowId", mode.windowId);
    bar->setFixedHeight(40);
    layout->addWidget(bar);
    layout->addStretch();
    return bar;
}

QWidget* buildRoot(AuthService& auth, ThemeNotifier* theme, QWidget* view) {
    auto* layout = view->layout() ? view->layout() : new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* root = nullptr;
    if (rootFactory()) root = rootFactory()(auth, theme, view);
    if (!root) {
        root = new QWidget(view);
        root->setObjectName(QStringLiteral("appRoot"));
    }
    layout->addWidget(root);
    // The application's message bar, reachable from every screen and from background work.
    if (!ToastService::globalHost()) {
        auto* host = new ToastHost(view);
        ToastService::attachGlobalHost(host);
    }
    return root;
}
}  // namespace

std::optional<TitleBarMode> parseTitleBarArguments(const QStringList& args) {
    if (args.size() < 2 || args[0] != QLatin1String("web_view_title_bar")) return std::nullopt;
    TitleBarMode mode;
    if (!parseInt(args[1], &mode.windowId)) return std::nullopt;
    if (args.size() >= 3 && !parseInt(args[2], &mode.topMargin)) mode.topMargin = 0;
    return mode;
}

void debugLine(const QString& text) {
    if (sink()) {
        sink()(text);
        return;
    }
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setDebugSink(std::function<void(const QString&)> s) { sink() = std::move(s); }

void setRootFactory(RootFactory factory) { rootFactory() = std::move(factory); }

bool probeSqlite(QString* error) {
    // Opened here rather than linked: nothing else in the application uses SQLite.
    vok::engine::LazyLibrary lib(vok::build::kSqliteLibrary);
    const auto open = VOK_LAZY_FUNCTION(lib, sqlite3_open);
    const auto close = VOK_LAZY_FUNCTION(lib, sqlite3_close);
    const auto errmsg = VOK_LAZY_FUNCTION(lib, sqlite3_errmsg);
    const auto errstr = VOK_LAZY_FUNCTION(lib, sqlite3_errstr);
    if (!lib.usable()) {
        if (error) *error = QString::fromStdString(lib.error());
        return false;
    }
    sqlite3* db = nullptr;
    const int rc = open(":memory:", &db);
    if (rc != SQLITE_OK) {
        if (error) *error = QString::fromUtf8(db ? errmsg(db) : errstr(rc));
        if (db) close(db);
        return false;
    }
    return close(db) == SQLITE_OK;
}

QString initializeFirebase(vok::engine::PluginRegistry& plugins) {
    auto* firebase = plugins.get<vok::engine::FirebaseCorePlugin>();
    if (!firebase) return QStringLiteral("el complemento de Firebase no está registrado");
    vok::engine::FirebaseCorePlugin::Options o;
    o.apiKey = QString::fromUtf8(vok::build::kFirebaseApiKey);
    o.appId = QString::fromUtf8(vok::build::kFirebaseAppId);
    o.messagingSenderId = QString::fromUtf8(vok::build::kFirebaseMessagingSenderId);
    o.projectId = QString::fromUtf8(vok::build::kFirebaseProjectId);
    o.authDomain = QString::fromUtf8(vok::build::kFirebaseAuthDomain);
    o.storageBucket = QString::fromUtf8(vok::build::kFirebaseStorageBucket);
    o.measurementId = QString::fromUtf8(vok::build::kFirebaseMeasurementId);
    try {
        return firebase->initializeApp(o);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

QCoro::Task<Outcome> run(Context ctx) {
    // 1. The embedded browser's title-bar mode ends start-up here.
    if (auto mode = parseTitleBarArguments(ctx.arguments)) {
        if (ctx.view) buildTitleBar(*mode, ctx.view);
        co_return Outcome::TitleBarOnly;
    }
    QPointer<QWidget> view(ctx.view);

    // 2. The UI engine (Qt) is ready once the host created the application object.

    // 3. Root certificate for every backend client made from here on.
    if (!ctx.dataDir.isEmpty()) setBundledRootCaPath(ctx.dataDir + QStringLiteral("/assets/isrg-root-x1.pem"));
    co_await initBundledRootCa();
    runAfterFirstFrame(view, [] { startBundledRootCaLoad(); });

    // 4. Firebase.
    bool firebaseReady = false;
    {
        auto& plugins = ctx.plugins ? *ctx.plugins : vok::engine::PluginRegistry::instance();
        const QString error = initializeFirebase(plugins);
        firebaseReady = error.isEmpty();
        if (!firebaseReady) debugLine(QStringLiteral("Firebase no inicializado todavía: ") + error);
    }

    // 5. SQLite: probed once; nothing in the application opens a database, so the probe
    // waits until the first frame is on screen.
    runAfterFirstFrame(view, [] {
        QString sqliteError;
        if (!probeSqlite(&sqliteError)) debugLine(QStringLiteral("SQLite no disponible: ") + sqliteError);
    });

    // The app-wide objects live as long as the window content.
    QObject* owner = view ? static_cast<QObject*>(view.data()) : static_cast<QObject*>(QCoreApplication::instance());

    // 6. Session: restored through a plain client that reaches no backend, so start-up
    // never waits for the network; then the session gets its configured client.
    auto* auth = new AuthService(new HttpClient(QString()), owner);
    co_await auth->init();
    auth->setClient(ApiClient::create(*auth));
    // The company record of a restored session is read now, once for the whole run.
    EmpresaActual::of(*auth).ensureLoaded();

    // 7. Theme, and the one wheel rule of every screen's controls.
    auto* theme = new ThemeNotifier(owner);
    theme->attachToApplication();
    wheel_focus::install();

    // 8. Notification client (starts its refresh when a token was restored).
    auto* notifications = new NtfyNotificationService(*auth, owner);

    // 9. Push service.
    auto* push = new MobilePushNotificationService(*auth, firebaseReady, owner);
    try {
        co_await push->initialize();
    } catch (const std::exception& e) {
        debugLine(QStringLiteral("No se pudo inicializar el servicio de push notifications: ") + QString::fromUtf8(e.what()));
    }

    // 10. Publish, then the root.
    auto& services = AppServices::instance();
    services.auth = auth;
    services.theme = theme;
    services.notifications = notifications;
    services.push = push;
    QObject::connect(auth, &QObject::destroyed, [] { AppServices::instance() = AppServices{}; });

    if (view) buildRoot(*auth, theme, view);
    co_return Outcome::Started;
}

}  // namespace vok::startup
