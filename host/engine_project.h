#pragma once

#include <string>
#include <vector>

#include <QString>

namespace vok::host {

// Where the application library and its assets live, and the arguments for its entry.
// Relative folders are resolved against the executable's folder, never the working folder.
struct EngineProject {
    QString dataDir;          // absolute path of the data folder
    QString assetsDir;        // data/assets
    QString appLibraryPath;   // data/app.so
    std::string entryPoint;   // empty: the library's default entry
    std::vector<std::string> arguments;

    static EngineProject fromRelative(const QString& folder);
    static EngineProject fromAbsolute(const QString& dataDir);
};

}  // namespace vok::host
