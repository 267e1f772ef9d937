#include "core/app_paths.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace AppPaths {

QString dataDir() {
    static const QString dir = [] {
        Dl_info info{};
        // Any function of this library names the file it lives in.
        if (dladdr(reinterpret_cast<void*>(&AppPaths::dataDir), &info) != 0 && info.dli_fname) {
            const QFileInfo lib(QString::fromLocal8Bit(info.dli_fname));
            if (lib.exists()) return lib.absolutePath();
        }
        // Statically linked or unknown: the conventional place beside the program.
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    }();
    return dir;
}

QString assetPath(const QString& relative) {
    return dataDir() + QStringLiteral("/assets/") + relative;
}

}  // namespace AppPaths
