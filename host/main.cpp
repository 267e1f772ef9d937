#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include "engine/first_start.h"
#include "host/arguments.h"
#include "host/browser/browser_module.h"
#include "host/engine_project.h"
#include "host/host_window.h"
#include "host/platform/apartment.h"
#include "host/platform/console.h"
#include "host/platform/font_config_warm_up.h"
#include "host/platform/startup_guard.h"
#include "host/self_check.h"
#include "vok/build_settings.h"

int main(int argc, char** argv) {
    using namespace vok::host;
    // Asked by the installer and the updater to check that a release starts: no window,
    // no display needed.
    bool selfCheck = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", vok::build::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--self-check") == 0) selfCheck = true;
    }
    EngineProject project = EngineProject::fromRelative(QStringLiteral("data"));
    const QString programDir = QFileInfo(project.dataDir).absolutePath();
    const QString version = QString::fromLatin1(vok::build::kVersion);
    if (selfCheck) {
        const int rc = runSelfCheck(project, programDir + QLatin1Char('/') + QLatin1String(kBrowserModuleFileName));
        std::fflush(nullptr);
        // Whatever the loaded libraries would do as the process ends is not part of the check.
        std::_Exit(rc);
    }
    // A first start of an update that ended before its window showed is not tried again:
    // the release kept for it runs instead.
    const vok::engine::first_start::AtStart start = vok::engine::first_start::atStart(programDir, version);
    if (!start.rollBackTo.isEmpty()) {
        const QByteArray program = QFile::encodeName(start.rollBackTo);
        argv[0] = const_cast<char*>(program.constData());
        ::execv(program.constData(), argv);
        std::fprintf(stderr, "No se pudo volver a la versión anterior: %s\n", std::strerror(errno));
    }
    platform::attachParentConsole();
    [[maybe_unused]] platform::ApartmentScope apartment;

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
        QObject::connect(&window, &HostWindow::firstFrameShown, &window, [&window, programDir, version, start] {
            vok::engine::first_start::shown(programDir, version);
            if (start.notice.isEmpty()) return;
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Actualización"), start.notice,
                                        QMessageBox::Ok, &window);
            box->setTextFormat(Qt::PlainText);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        });
        window.setQuitWhenClosed(true);
        code = app.exec() == 0 ? 0 : 1;
    }
    return code;
}
