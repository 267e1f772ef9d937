#pragma once

#include <memory>

#include <QString>

#include "engine/plugins.h"

namespace vok::host {

class BrowserModule;

// The embedded browser window. The engine (Qt WebEngine) lives in libvok_browser.so,
// opened the first time availability is asked or a window opened: linked into the
// program, its libraries and the shared OpenGL context it makes as the application
// starts would cost every start, for a window only the sign-up of a new business uses.
// Without the module, the engine's libraries or its helper process it answers
// unavailable and opens nothing.
class NativeBrowserWindowPlugin final : public engine::BrowserWindowPlugin {
public:
    // `modulePath` empty: libvok_browser.so beside the program.
    explicit NativeBrowserWindowPlugin(QString modulePath = {});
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
    // The module, opened on the first call with the widgets application running; null
    // when it cannot be opened.
    BrowserModule* module() const;

    QString modulePath_;
    mutable bool opened_ = false;
    mutable std::unique_ptr<BrowserModule> module_;
};

}  // namespace vok::host
