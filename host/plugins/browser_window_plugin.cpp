#include "host/plugins/browser_window_plugin.h"

#include <cstdio>

#include <QApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>

#include "host/browser/browser_module.h"
#include "host/platform/gl_share_context.h"

namespace vok::host {

NativeBrowserWindowPlugin::NativeBrowserWindowPlugin(QString modulePath) : modulePath_(std::move(modulePath)) {}

// The module shuts its windows down itself when it goes with the application still there.
NativeBrowserWindowPlugin::~NativeBrowserWindowPlugin() = default;

BrowserModule* NativeBrowserWindowPlugin::module() const {
    if (opened_) return module_.get();
    // The engine starts on the widgets application; asked before there is one, it is
    // opened on a later call.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    opened_ = true;
    const QString path = modulePath_.isEmpty()
                             ? QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kBrowserModuleFileName)
                             : modulePath_;
    QLibrary library(path);
    // The engine looks for the application's shared OpenGL context as its libraries load
    // and cannot start without one; made only when there is a module to open.
    if (QFileInfo::exists(path)) platform::ensureGlobalShareContext();
    // Never unloaded: the engine keeps threads and process-wide state until the process ends.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        // Why, for whoever reads the program's output; the user is told it is unavailable.
        std::fprintf(stderr, "Navegador integrado no disponible: %s\n", qPrintable(library.errorString()));
        return nullptr;
    }
    auto create = reinterpret_cast<BrowserModuleFactory>(library.resolve(kBrowserModuleFactorySymbol));
    if (!create) {
        std::fprintf(stderr, "Navegador integrado no disponible: %s no es el módulo del navegador\n", qPrintable(path));
        return nullptr;
    }
    module_.reset(create());
    return module_.get();
}

bool NativeBrowserWindowPlugin::isAvailable() const {
    const BrowserModule* m = module();
    return m && m->isAvailable();
}

int NativeBrowserWindowPlugin::openWindow(const WindowOptions& options, std::function<void()> onClosed,
                                          QString* error) {
    if (!isAvailable()) {
        if (error) *error = QStringLiteral("El navegador integrado no está disponible en este equipo.");
        return 0;
    }
    return module_->openWindow(options, std::move(onClosed), error);
}

// No window is open before the module is, so the calls below need not open it.
void NativeBrowserWindowPlugin::setMessageListener(int windowId, MessageListener listener) {
    if (module_) module_->setMessageListener(windowId, std::move(listener));
}

void NativeBrowserWindowPlugin::navigate(int windowId, const QUrl& url) {
    if (module_) module_->navigate(windowId, url);
}

QUrl NativeBrowserWindowPlugin::currentUrl(int windowId) const { return module_ ? module_->currentUrl(windowId) : QUrl(); }

void NativeBrowserWindowPlugin::evaluate(int windowId, const QString& script, EvaluateCallback done) {
    if (module_) {
        module_->evaluate(windowId, script, std::move(done));
        return;
    }
    // Later, never from inside this call, as the module answers too.
    if (auto* app = QCoreApplication::instance())
        QTimer::singleShot(0, app, [done = std::move(done)] {
            done(false, QStringLiteral("El navegador integrado no está disponible."));
        });
}

void NativeBrowserWindowPlugin::show(int windowId) {
    if (module_) module_->show(windowId);
}

void NativeBrowserWindowPlugin::close(int windowId) {
    if (module_) module_->close(windowId);
}

void NativeBrowserWindowPlugin::shutdown() {
    if (module_) module_->shutdown();
}

}  // namespace vok::host
