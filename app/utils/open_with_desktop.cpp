/*
 * Hands an address to the registered launcher plugin, any exception becoming false.
 * openWithDesktop does not check the scheme itself, so links from outside need isWebAddress first.
 */
#include "utils/open_with_desktop.h"

#include <QUrl>

#include "engine/plugin_registry.h"
#include "engine/plugins.h"

bool openWithDesktop(const QUrl& url) {
    auto* launcher = vok::engine::PluginRegistry::instance().get<vok::engine::UrlLauncherPlugin>();
    if (!launcher) return false;
    try {
        return launcher->launch(url);
    } catch (...) {
        return false;
    }
}

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
