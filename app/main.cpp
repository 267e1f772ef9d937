#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include "engine/host_context.h"
#include "core/honduras_clock.h"
#include "root_factory.h"
#include "startup.h"
#include "utils/file_share.h"
#include "utils/qt_spanish.h"

// The application's entry, called by the host with the content view to build in.
// Start-up runs to its end (the root is built) before the entry returns.
extern "C" __attribute__((visibility("default"))) int vok_app_main(vok::engine::HostContext* context) {
    if (!context || !context->view) return 2;
    installQtSpanish();
    vok::startup::setRootFactory(&vok::buildApplicationRoot);
    vok::startup::Context ctx;
    for (const std::string& a : context->arguments) ctx.arguments.append(QString::fromUtf8(a.c_str(), int(a.size())));
    ctx.view = context->view;
    ctx.plugins = context->plugins;
    ctx.dataDir = context->dataDir;
    // Files shared in earlier sessions, once their day is over.
    FileShare::removeOldFolders(HondurasClock::nowUtc());
    try {
        QCoro::waitFor(vok::startup::run(std::move(ctx)));
    } catch (const std::exception& e) {
        vok::startup::debugLine(QStringLiteral("Error de arranque: ") + QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
