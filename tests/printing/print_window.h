#pragma once

// A shown window with a toast host, over which a print runs, and the toasts it showed.

#include <memory>

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include "shell/toast_host.h"
#include "support/toast_recorder.h"

namespace print_test {

struct PrintWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ToastHost* host = new ToastHost(window.get());
    vok::test::ToastLog toasts{host};
    PrintWindow() {
        window->resize(800, 600);
        window->show();
    }
    QList<QPair<ToastHost::Kind, QString>> seen() const {
        QList<QPair<ToastHost::Kind, QString>> out;
        for (const auto& e : toasts.seen) out.append({e.kind, e.text});
        return out;
    }
};

}  // namespace print_test
