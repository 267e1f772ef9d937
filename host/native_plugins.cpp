#include "host/native_plugins.h"

#include "engine/plugin_registry.h"
#include "host/plugins/browser_window_plugin.h"
#include "host/plugins/file_selector_plugin.h"
#include "host/plugins/firebase_core_plugin.h"
#include "host/plugins/inert_plugins.h"
#include "host/plugins/printing_plugin.h"
#include "host/plugins/share_plugin.h"
#include "host/plugins/url_launcher_plugin.h"

namespace vok::host {

void registerNativePlugins(engine::PluginRegistry& registry) {
    registry.add(std::make_unique<NativeBrowserWindowPlugin>());
    registry.add(std::make_unique<NativeFileSelectorPlugin>());
    registry.add(std::make_unique<InertFirebaseAuthPlugin>());
    registry.add(std::make_unique<NativeFirebaseCorePlugin>());
    registry.add(std::make_unique<InertBluetoothLePlugin>());
    registry.add(std::make_unique<InertTextToSpeechPlugin>());
    registry.add(std::make_unique<NativePrintingPlugin>());
    registry.add(std::make_unique<NativeSharePlugin>());
    registry.add(std::make_unique<InertSpeechToTextPlugin>());
    registry.add(std::make_unique<NativeUrlLauncherPlugin>());
}

}  // namespace vok::host
