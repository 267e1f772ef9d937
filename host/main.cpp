#include <cstdio>
#include <cstring>

#include <QApplication>

#include "host/arguments.h"
#include "host/engine_project.h"
#include "host/host_window.h"
#include "host/platform/apartment.h"
#include "host/platform/console.h"
#include "host/platform/font_config_warm_up.h"
#include "host/platform/startup_guard.h"
#include "vok/build_settings.h"

int main(int argc, char** argv) {
    using namespace vok::host;
    // Asked by the installer and the updater to check that a release starts: no window,
    // no display needed.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", vok::build::kVersion);
            return 0;
        }
    platform::attachParentConsole();
    [[maybe_unused]] platform::ApartmentScope apartment;

    EngineProject project = EngineProject::fromRelative(QStringLiteral("data"));
    // Taken before Qt sees argv: QApplication removes the options it understands.
    project.arguments = collectArguments(argc, argv);

    platform::StartupGuard guard;
    platform::FontConfigWarmUp fonts;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VOK"));
    QApplication::setApplicationVersion(QString::fromLatin1(vok::build::kVersionDisplay));
    QApplication::setOrganizationName(QStringLiteral("Nubra"));

    int code = 1;
    {
        HostWindow window(project);
        if (!window.openWindow(QStringLiteral("VOK | VENTANA OPERATIVA KONSOLIDADA"), QPoint(10, 10),
                               QSize(1280, 720))) {
            std::fprintf(stderr, "%s\n", qPrintable(window.lastError()));
            return 1;
        }
        guard.disarm();
        window.setQuitWhenClosed(true);
        code = app.exec() == 0 ? 0 : 1;
    }
    return code;
}
