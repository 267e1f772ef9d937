#pragma once

// Short messages at the bottom of the window: red for errors, green for success,
// blue-grey otherwise. show() finds the host of a screen; showGlobal() uses the
// application's host, for background work without a screen.

#include <QPointer>
#include <QString>

#include "core/qt_fwd.h"

class ToastHost;

class ToastService {
public:
    ToastService() = delete;

    // Nothing is shown when the context has no message-bar host.
    static void show(QWidget* context, const QString& text, bool error = false, bool success = false);
    // Nothing is shown before the application root attached its host.
    static void showGlobal(const QString& text, bool error = false, bool success = false);

    // The application's host (the root attaches it; null detaches).
    static void attachGlobalHost(ToastHost* host);
    static ToastHost* globalHost();
};
