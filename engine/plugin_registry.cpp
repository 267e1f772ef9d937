/*
 * Owns the plugins in a plain list searched by name, where add keeps names unique.
 */
#include "engine/plugin_registry.h"

namespace vok::engine {

// Defined here so that the class's vtable has one home.
Plugin::~Plugin() = default;

PluginRegistry& PluginRegistry::instance() {
    static PluginRegistry registry;
    return registry;
}

void PluginRegistry::add(std::unique_ptr<Plugin> plugin) {
    if (!plugin) return;
    for (auto& existing : plugins_) {
        if (existing->name() == plugin->name()) {
            // The replacement keeps the old one's place in the order; pointers to the old plugin
            // become invalid.
            existing = std::move(plugin);
            return;
        }
    }
    plugins_.push_back(std::move(plugin));
}

void PluginRegistry::clear() { plugins_.clear(); }

Plugin* PluginRegistry::find(const QString& name) const {
    for (const auto& p : plugins_)
        if (p->name() == name) return p.get();
    return nullptr;
}

QStringList PluginRegistry::names() const {
    QStringList out;
    for (const auto& p : plugins_) out << p->name();
    return out;
}

}  // namespace vok::engine
