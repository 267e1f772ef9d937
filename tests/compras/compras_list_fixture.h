/*
 * Builds one purchase-screen stage per test: a local fake server, an HTTP client pointed at it,
 * the purchases service on that client, and a window for the screen. The backend starts first
 * because the client takes its base URL from it. A test registers its replies and permission keys,
 * then passes a new screen to show(), and afterwards reads the recorded requests, toasts and
 * navigation from the same object.
 */
#pragma once

// A purchase screen against the fake backend (paths without the "/api" prefix), inside a
// window with a toast host and a navigator that records where the screen goes.

#include <memory>

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "core/http_client.h"
#include "router/fake_session.h"
#include "core/navigator.h"
#include "services/compras_service.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "support/toast_recorder.h"
#include "shell/toast_host.h"

namespace compras_test {

inline const QString kGet = QStringLiteral("GET");
inline const QString kPost = QStringLiteral("POST");

// A negative total means the number of rows, so three rows alone report 3, while page(rows, 2, 3,
// 45) reports 45 and an explicit 0 stays 0.
inline Json page(const Json& rows, int current = 1, int last = 1, int total = -1) {
    return {{"data", rows},
            {"meta", {{"current_page", current}, {"last_page", last}, {"total", total < 0 ? int(rows.size()) : total}}}};
}

struct Fixture {
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<ComprasService> service;
    FakeSession session;
    vok::test::RecordingNavigator nav;
    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
    ToastHost* toasts = nullptr;
    std::unique_ptr<vok::test::ToastLog> log;

    Fixture() {
        backend.start();
        backend.setApiPrefix(QString());
        // The branch filter's lookup answers unless a test says otherwise.
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/productos/foraneas"), {{"sucursales", Json::array()}});
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<ComprasService>(*http);
        session.keys = {QStringLiteral("compras.ver"), QStringLiteral("compras.crear"), QStringLiteral("compras.anular")};
        Navigator::setInstance(&nav);
        window = std::make_unique<QWidget>();
        layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        toasts = new ToastHost(window.get());
        log = std::make_unique<vok::test::ToastLog>(toasts);
    }
    ~Fixture() {
        // The log goes before the window, which owns the toast host it was built on. Deferred
        // deletions are then flushed while the service, session and navigator still exist.
        log.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        Navigator::setInstance(nullptr);
    }
    template <class Screen>
    Screen* show(Screen* screen, int width = 1200, int height = 700) {
        // Adding the screen to the layout hands it to the window, which deletes it. The result is
        // null if the window is not exposed in time.
        layout->addWidget(screen);
        window->resize(width, height);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        return screen;
    }
    QStringList toastTexts() const { return log->texts(); }
    bool hasError(const QString& text) const {
        for (const auto& e : log->seen)
            if (e.kind == ToastHost::Kind::Error && e.text == text) return true;
        return false;
    }
    QList<vok::test::RecordedRequest> lists() const { return backend.requestsTo(kGet, QStringLiteral("/compras")); }
};

}  // namespace compras_test
