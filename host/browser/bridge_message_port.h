#pragma once

#include <QObject>

#include "engine/plugins.h"

namespace vok::host {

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

}  // namespace vok::host
