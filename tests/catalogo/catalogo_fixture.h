/*
 * Starts a fake backend, points an HTTP client at it and puts a screen under test in a real
 * window. The backend must be started before the client is built, because the client takes its
 * base URL. Tests program the replies, call show(), then read the requests, the recorded
 * navigation and toast().
 */
#pragma once

#include <memory>

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "core/http_client.h"
#include "router/fake_session.h"
#include "core/navigator.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "shell/toast_host.h"

// A catalogue screen against the fake backend, inside a window with a toast host and a
// navigator that records where the screen goes.
struct CatalogoFixture {
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    FakeSession session;
    vok::test::RecordingNavigator nav;
    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
    ToastHost* toasts = nullptr;

    explicit CatalogoFixture(QSet<QString> keys = {}) {
        backend.start();
        backend.setApiPrefix(QString());
        http = std::make_unique<HttpClient>(backend.baseUrl());
        session.keys = std::move(keys);
        Navigator::setInstance(&nav);
        window = std::make_unique<QWidget>();
        layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        toasts = new ToastHost(window.get());
    }
    ~CatalogoFixture() {
        // The window goes first, taking its screen and toast host with it, so the navigator is
        // still installed while they are destroyed.
        window.reset();
        Navigator::setInstance(nullptr);
    }
    template <class Screen>
    Screen* show(Screen* screen, int width = 1100, int height = 700) {
        layout->addWidget(screen);
        window->resize(width, height);
        window->show();
        // A window that is never exposed gives null, which callers can check.
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        return screen;
    }
    QString toast() const { return toasts->isShowingMessage() ? toasts->currentText() : QString(); }
};
