/*
 * Routes messages either to the host nearest a widget or to one registered global host; without a
 * host, the message is dropped silently.
 */
#include "core/toast_service.h"

#include "shell/toast_host.h"

namespace {
// The QPointer turns null when the host is destroyed, so later global messages find no dangling
// pointer.
QPointer<ToastHost>& messengerKey() {
    static QPointer<ToastHost> key;
    return key;
}
ToastHost::Kind kindOf(bool error, bool success) {
    // Error wins when both flags are set.
    if (error) return ToastHost::Kind::Error;
    if (success) return ToastHost::Kind::Success;
    return ToastHost::Kind::Neutral;
}
}  // namespace

void ToastService::show(QWidget* context, const QString& text, bool error, bool success) {
    if (ToastHost* host = ToastHost::hostFor(context)) host->showMessage(text, kindOf(error, success));
}

void ToastService::showGlobal(const QString& text, bool error, bool success) {
    if (ToastHost* host = messengerKey()) host->showMessage(text, kindOf(error, success));
}

void ToastService::attachGlobalHost(ToastHost* host) { messengerKey() = host; }

ToastHost* ToastService::globalHost() { return messengerKey(); }
