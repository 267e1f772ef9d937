#pragma once

#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPair>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "core/http_client.h"
#include "services/productos_service.h"
#include "support/recording_navigator.h"
#include "support/backend/fake_backend.h"
#include "core/navigator.h"
#include "shell/toast_host.h"


namespace stock_test {

// Every message the window's toast host shows, in order (each one replaces the one before).
class ToastRecorder : public QObject {
public:
    explicit ToastRecorder(ToastHost* host) : host_(host) { host->installEventFilter(this); }
    QList<QPair<bool, QString>> seen;  // (error, text)

    QStringList texts() const {
        QStringList out;
        for (const auto& s : seen) out << s.second;
        return out;
    }
    bool has(const QString& text) const { return texts().contains(text); }
    bool hasError(const QString& text) const { return seen.contains({true, text}); }
    bool hasAnyError() const {
        for (const auto& s : seen)
            if (s.first) return true;
        return false;
    }
    QString last() const { return seen.isEmpty() ? QString() : seen.last().second; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == host_ && event->type() == QEvent::Show)
            seen.append({host_->currentKind() == ToastHost::Kind::Error, host_->currentText()});
        return QObject::eventFilter(watched, event);
    }

private:
    ToastHost* host_;
};

using vok::test::RecordingNavigator;

// The fake backend, a products client on it, and a window holding a toast host and a
// `screen` widget that dialogs are opened over.
struct Fixture {
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> client;
    std::unique_ptr<ProductosService> service;
    std::unique_ptr<QWidget> window;
    QWidget* screen = nullptr;
    ToastHost* host = nullptr;
    std::unique_ptr<ToastRecorder> toasts;
    RecordingNavigator nav;

    Fixture() {
        backend.start();
        client = std::make_unique<HttpClient>(backend.baseUrl() + QStringLiteral("/api"));
        service = std::make_unique<ProductosService>(*client);
        Navigator::setInstance(&nav);
    }
    ~Fixture() {
        toasts.reset();
        window.reset();
        // Let the dialogs' openers finish and the closed dialogs go before the next test.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        Navigator::setInstance(nullptr);
    }
    // The window, with `content` (or a plain widget) as the screen.
    void open(QWidget* content = nullptr, int width = 900) {
        window = std::make_unique<QWidget>();
        window->resize(width, 800);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = content ? content : new QWidget;
        layout->addWidget(screen);
        host = new ToastHost(window.get());
        toasts = std::make_unique<ToastRecorder>(host);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QList<vok::test::RecordedRequest> posts(const QString& path) const {
        return backend.requestsTo(QStringLiteral("POST"), path);
    }
};

template <class Dialog>
Dialog* openDialog(QWidget* over) {
    Dialog* found = nullptr;
    (void)QTest::qWaitFor([&] {
        found = over->findChild<Dialog*>();
        return found && found->isVisible();
    });
    return found;
}

}  // namespace stock_test
