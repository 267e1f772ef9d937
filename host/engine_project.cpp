#include "host/engine_project.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vok::host {

namespace {
QString executableDir() {
    // /proc/self/exe does not depend on the working folder nor on how we were started.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.canonicalFilePath();
    if (!target.isEmpty()) return QFileInfo(target).absolutePath();
    return QCoreApplication::applicationDirPath();
}
}  // namespace

EngineProject EngineProject::fromAbsolute(const QString& dataDir) {
    EngineProject p;
    p.dataDir = QDir::cleanPath(dataDir);
    p.assetsDir = p.dataDir + QStringLiteral("/assets");
    p.appLibraryPath = p.dataDir + QStringLiteral("/app.so");
    return p;
}

EngineProject EngineProject::fromRelative(const QString& folder) {
    return fromAbsolute(QDir(executableDir()).filePath(folder));
}

}  // namespace vok::host
