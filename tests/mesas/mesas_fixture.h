#pragma once

#include <memory>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "core/http_client.h"
#include "router/fake_session.h"
#include "router/navigator.h"
#include "services/mesas_service.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "support/toast_recorder.h"
#include "widgets/toast_host.h"

// The tables client on the fake backend ("/api" in front of every path), a session
// view with the keys a test gives, the window with its toasts, and the navigator.
struct MesasFixture {
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> client;
    std::unique_ptr<MesasService> service;
    FakeSession session;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<vok::test::ToastLog> toasts;
    vok::test::RecordingNavigator nav;

    explicit MesasFixture(QSet<QString> keys = {"mesas.ver", "mesas.crear", "mesas.editar"}) {
        backend.start();
        client = std::make_unique<HttpClient>(backend.baseUrl() + QStringLiteral("/api"));
        service = std::make_unique<MesasService>(*client);
        session.keys = std::move(keys);
        Navigator::setInstance(&nav);
    }
    ~MesasFixture() {
        toasts.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        Navigator::setInstance(nullptr);
    }
    // Shows `screen` in the window (which owns it from now on) and returns it.
    template <class Screen>
    Screen* open(Screen* screen) {
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        toasts = std::make_unique<vok::test::ToastLog>(new ToastHost(window.get()));
        window->show();
        return screen;
    }
    QString lastToast() const { return toasts && !toasts->seen.isEmpty() ? toasts->seen.last().text : QString(); }
    bool lastToastIsError() const {
        return toasts && !toasts->seen.isEmpty() && toasts->seen.last().kind == ToastHost::Kind::Error;
    }
    QList<vok::test::RecordedRequest> posts(const QString& path) const {
        return backend.requestsTo(QStringLiteral("POST"), path);
    }
};

// The names and texts of a multipart request's fields, in the order sent.
inline QStringList mesaFormParts(const vok::test::RecordedRequest& r) {
    QStringList out;
    for (const auto& p : r.parts) out << p.name + QLatin1Char('=') + p.text();
    return out;
}
