/*
 * Hands a link to the desktop's default handler, but only when its scheme is on a short fixed
 * list; launch repeats that test itself, so callers need not ask first.
 */
#include "host/plugins/url_launcher_plugin.h"

#include <QDesktopServices>

namespace vok::host {

bool NativeUrlLauncherPlugin::canLaunch(const QUrl& url) {
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    static const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                         QStringLiteral("tel"), QStringLiteral("file")};
    return kSchemes.contains(url.scheme().toLower());
}

bool NativeUrlLauncherPlugin::launch(const QUrl& url) {
    if (!canLaunch(url)) return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace vok::host
