#pragma once

// The application's start-up: TLS trust, Firebase, the SQLite probe, the session,
// the theme, the notification services, then the root of the interface.

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"

class AuthService;
class ThemeNotifier;

namespace vok::engine {
class PluginRegistry;
}

namespace vok::startup {

// The arguments that ask for the embedded browser window's title bar only:
// "web_view_title_bar", the window id and an optional top margin.
struct TitleBarMode {
    int windowId = 0;
    int topMargin = 0;
};
std::optional<TitleBarMode> parseTitleBarArguments(const QStringList& arguments);

// Developer messages go to standard output; tests may capture them.
void debugLine(const QString& text);
void setDebugSink(std::function<void(const QString&)> sink);

// Opens and closes an in-memory database; false (with the reason) when SQLite fails.
bool probeSqlite(QString* error = nullptr);

// Initialises Firebase through the host's plugin; empty on success, else the reason.
QString initializeFirebase(vok::engine::PluginRegistry& plugins);

// Builds the signed-in or signed-out root inside `parent`.
using RootFactory = std::function<QWidget*(AuthService& session, ThemeNotifier* theme, QWidget* parent)>;
void setRootFactory(RootFactory factory);

struct Context {
    QStringList arguments;
    QWidget* view = nullptr;                       // the main window's content area
    vok::engine::PluginRegistry* plugins = nullptr;
    QString dataDir;                               // the data/ folder (assets)
};

enum class Outcome { TitleBarOnly, Started };

// Runs every step in order; the root is built at the end. Never throws.
QCoro::Task<Outcome> run(Context context);

}  // namespace vok::startup
