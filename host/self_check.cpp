#include "host/self_check.h"

#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "engine/host_context.h"
#include "host/browser/browser_module.h"
#include "host/engine_project.h"

namespace vok::host {

namespace {

// Loads `path` resolving every symbol and looks `symbol` up (when given); false with the
// reason told.
bool selfCheckLoads(const QString& path, const char* symbol, const char* what) {
    QLibrary library(path);
    // Every undefined symbol bound now, as the loader would have to at first use; kept
    // loaded until the process ends, as the program keeps it.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    if (!library.load()) {
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(library.errorString()));
        return false;
    }
    if (symbol && !library.resolve(symbol)) {
        std::fprintf(stderr, "%s: falta %s en %s\n", what, symbol, qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int runSelfCheck(const EngineProject& project, const QString& browserModulePath) {
    // No application object is made: the browser engine's start-up hook waits for one, so
    // loading its module here starts nothing.
    if (!selfCheckLoads(project.appLibraryPath, engine::kAppEntrySymbol, "La biblioteca de la aplicación no carga"))
        return 1;
    // So do the libraries beside it that the application opens when first needed (the
    // dashboard's charts): a system library one of them lacks would fail only there.
    const QFileInfo app(project.appLibraryPath);
    for (const QFileInfo& library : QDir(app.absolutePath()).entryInfoList({QStringLiteral("*.so")}, QDir::Files)) {
        if (library.canonicalFilePath() == app.canonicalFilePath()) continue;
        if (!selfCheckLoads(library.absoluteFilePath(), nullptr, "Una biblioteca de la aplicación no carga")) return 1;
    }
    // A release carries its browser module (the package and install.sh see to it).
    if (!QFileInfo::exists(browserModulePath)) {
        std::fprintf(stderr, "Falta el módulo del navegador: %s\n", qPrintable(browserModulePath));
        return 1;
    }
    if (!selfCheckLoads(browserModulePath, kBrowserModuleFactorySymbol, "El módulo del navegador no carga")) return 1;
    std::printf("ok\n");
    return 0;
}

}  // namespace vok::host
