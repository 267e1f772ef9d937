#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "engine/plugins.h"

namespace vok::engine {

// Plugins by name, in registration order. One registry per process: the host fills
// it before the application's first screen; tests fill it with fakes.
class PluginRegistry {
public:
    static PluginRegistry& instance();

    // Replaces a plugin already registered under the same name (tests swap in fakes).
    void add(std::unique_ptr<Plugin> plugin);
    void clear();

    Plugin* find(const QString& name) const;
    QStringList names() const;

    template <class T>
    T* get() const {
        return static_cast<T*>(find(QString::fromLatin1(T::kName)));
    }

private:
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

}  // namespace vok::engine
