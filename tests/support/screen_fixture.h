#pragma once

#include <memory>

#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "core/http_client.h"
#include "router/fake_session.h"
#include "core/navigator.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "support/toast_recorder.h"
#include "shell/toast_host.h"

namespace vok::test {

// One screen's service on the fake backend ("/api" in front of every path, as a session
// client sends), a session view granting `keys`, the window with its toasts, and the
// recording navigator.
template <class Service>
struct ScreenFixture {
    FakeBackend backend;
    std::unique_ptr<HttpClient> client;
    std::unique_ptr<Service> service;
    FakeSession session;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<ToastLog> toasts;
    RecordingNavigator nav;

    explicit ScreenFixture(QSet<QString> keys) {
        backend.start();
        client = std::make_unique<HttpClient>(backend.baseUrl() + QStringLiteral("/api"));
        service = std::make_unique<Service>(*client);
        session.keys = std::move(keys);
        Navigator::setInstance(&nav);
    }
    ~ScreenFixture() {
        toasts.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        Navigator::setInstance(nullptr);
    }
    // Shows `screen` in a window of `width` (which owns it from now on) and returns it.
    template <class Screen>
    Screen* open(Screen* screen, int width = 1000) {
        window = std::make_unique<QWidget>();
        window->resize(width, 700);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        toasts = std::make_unique<ToastLog>(new ToastHost(window.get()));
        window->show();
        return screen;
    }
    QString lastToast() const { return toasts && !toasts->seen.isEmpty() ? toasts->seen.last().text : QString(); }
    bool lastToastIsError() const {
        return toasts && !toasts->seen.isEmpty() && toasts->seen.last().kind == ToastHost::Kind::Error;
    }
    QList<RecordedRequest> posts(const QString& path) const { return backend.requestsTo(QStringLiteral("POST"), path); }
};

// "name=text" of each field of a multipart request, in the order sent.
inline QStringList formParts(const RecordedRequest& r) {
    QStringList out;
    for (const auto& p : r.parts) out << p.name + QLatin1Char('=') + p.text();
    return out;
}

}  // namespace vok::test
