#pragma once

namespace vok::engine { class PluginRegistry; }

namespace vok::host {

// Registers the ten native plugins in their fixed order, once per window.
void registerNativePlugins(engine::PluginRegistry& registry);

}  // namespace vok::host
