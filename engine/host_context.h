#pragma once

#include <string>
#include <vector>

#include <QString>

class QWidget;

namespace vok::engine {

class PluginRegistry;

// What the host hands to the application library's entry. The arguments are the
// program's command-line arguments as UTF-8, in order, without the program name.
struct HostContext {
    std::vector<std::string> arguments;
    QWidget* view = nullptr;            // the content area of the main window
    PluginRegistry* plugins = nullptr;  // filled before the entry runs
    QString dataDir;                    // absolute path of the data/ folder
};

// The application library exports this symbol; it builds its root inside
// context.view and returns 0, or a non-zero code when it cannot start.
using AppEntryFn = int (*)(HostContext* context);
inline constexpr const char kAppEntrySymbol[] = "vok_app_main";

}  // namespace vok::engine
