#pragma once

#include "engine/plugins.h"

namespace vok::host {

// No embedded browser engine is bundled yet: windows cannot be opened and the
// callers tell the user so.
class NativeBrowserWindowPlugin final : public engine::BrowserWindowPlugin {
public:
    int openWindow(const Options& options, Callbacks callbacks) override;
    void evaluateScript(int windowId, const QString& script) override;
    void closeWindow(int windowId) override;
    bool isAvailable() const override { return false; }
};

}  // namespace vok::host
