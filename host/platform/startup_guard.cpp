#include "host/platform/startup_guard.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vok::host::platform {

namespace {
std::atomic<bool> g_armed{false};
QtMessageHandler g_previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type == QtFatalMsg && g_armed.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(msg));
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (g_previous) g_previous(type, ctx, msg);
    else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, ctx, msg)));
}
}  // namespace

StartupGuard::StartupGuard() {
    g_armed = true;
    g_previous = qInstallMessageHandler(handler);
}

StartupGuard::~StartupGuard() {
    disarm();
    qInstallMessageHandler(g_previous);
}

void StartupGuard::disarm() { g_armed = false; }

}  // namespace vok::host::platform
