#pragma once

#include <memory>

#include "engine/plugins.h"

namespace vok::host {

// The embedded browser window on Qt WebEngine: a top-level window per id with a normal
// title bar, a persistent browser profile per data folder, the caller's scripts at every
// document's creation, and window.chrome.webview.postMessage carried over a web channel.
// Built without the engine (or started without its helper process) it answers
// unavailable and opens nothing. The engine's headers stay in the .cpp.
class NativeBrowserWindowPlugin final : public engine::BrowserWindowPlugin {
public:
    NativeBrowserWindowPlugin();
    ~NativeBrowserWindowPlugin() override;

    bool isAvailable() const override;
    int openWindow(const WindowOptions& options, std::function<void()> onClosed, QString* error) override;
    void setMessageListener(int windowId, MessageListener listener) override;
    void navigate(int windowId, const QUrl& url) override;
    QUrl currentUrl(int windowId) const override;
    void evaluate(int windowId, const QString& script, EvaluateCallback done) override;
    void show(int windowId) override;
    void close(int windowId) override;

    // Deletes every window, then the browser profiles; runs by itself as the application
    // quits (pages must go before their profile, and both before the engine).
    void shutdown();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vok::host
