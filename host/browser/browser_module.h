#pragma once

#include "engine/plugins.h"

namespace vok::host {

// The embedded browser as libvok_browser.so implements it on Qt WebEngine. The module sits
// beside the program and is opened the first time a window is needed, so that the engine's
// libraries and its start-up work are not part of every start.
class BrowserModule : public engine::BrowserWindowPlugin {
public:
    // Deletes every window, then the browser profiles; runs by itself as the application
    // quits (pages must go before their profile, and both before the engine).
    virtual void shutdown() = 0;
};

// The module's one export: a new module, owned by the caller. Called with the widgets
// application running.
using BrowserModuleFactory = BrowserModule* (*)();
inline constexpr const char kBrowserModuleFactorySymbol[] = "vok_browser_module_create";
inline constexpr const char kBrowserModuleFileName[] = "libvok_browser.so";

}  // namespace vok::host
