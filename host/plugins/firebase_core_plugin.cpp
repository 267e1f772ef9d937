#include "host/plugins/firebase_core_plugin.h"

namespace vok::host {

QString NativeFirebaseCorePlugin::initializeApp(const Options& o) {
    QStringList missing;
    if (o.apiKey.isEmpty()) missing << QStringLiteral("apiKey");
    if (o.appId.isEmpty()) missing << QStringLiteral("appId");
    if (o.projectId.isEmpty()) missing << QStringLiteral("projectId");
    if (!missing.isEmpty()) {
        initialized_ = false;
        return QStringLiteral("missing Firebase options: ") + missing.join(QStringLiteral(", "));
    }
    initialized_ = true;
    return {};
}

}  // namespace vok::host
