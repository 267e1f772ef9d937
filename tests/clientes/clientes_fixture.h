/*
 * Wires up what a customer screen depends on and takes it down in a safe order for the screen. The
 * constructor starts the backend before building the client from its address, then fills the
 * session and installs the recording navigator globally. A test builds a screen on service and
 * session, hands it to show, and reads back requests, toasts and visited paths.
 */
#pragma once

// A customer screen against the fake backend, inside a window with a toast host and a
// navigator that records where the screen goes.

#include <memory>

#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "core/http_client.h"
#include "router/fake_session.h"
#include "core/navigator.h"
#include "services/clientes_service.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "shell/toast_host.h"

namespace clientes_test {

inline const QSet<QString> kTodos = {"clientes.ver", "clientes.crear", "clientes.editar", "ventas.ver", "ventas.abonar"};

struct Fixture {
    // Members are destroyed in reverse order, so the service goes before its client and the
    // backend goes last.
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<ClientesService> service;
    FakeSession session;
    vok::test::RecordingNavigator nav;
    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
    ToastHost* toasts = nullptr;

    explicit Fixture(QSet<QString> keys = kTodos) {
        backend.start();
        // With no prefix, handlers and recorded paths read "/clientes" rather than
        // "/api/clientes".
        backend.setApiPrefix(QString());
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<ClientesService>(*http);
        session.keys = std::move(keys);
        Navigator::setInstance(&nav);
        window = std::make_unique<QWidget>();
        layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        toasts = new ToastHost(window.get());
    }
    ~Fixture() {
        // Deletes the screen and toast host while session, service and navigator still exist; the
        // global pointer is cleared before nav dies.
        window.reset();
        Navigator::setInstance(nullptr);
    }
    // The layout reparents the screen into the window, which then owns it. Returns null if the
    // window is not exposed in time.
    template <class Screen>
    Screen* show(Screen* screen, int width = 1100, int height = 700) {
        layout->addWidget(screen);
        window->resize(width, height);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        return screen;
    }
    void resize(int width, int height = 700) {
        window->resize(width, height);
        QCoreApplication::processEvents();
    }
    QString toast() const { return toasts->isShowingMessage() ? toasts->currentText() : QString(); }
    QList<vok::test::RecordedRequest> gets(const QString& path) const {
        return backend.requestsTo(QStringLiteral("GET"), path);
    }
};

}  // namespace clientes_test
