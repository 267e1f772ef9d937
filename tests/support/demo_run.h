#pragma once

#include <memory>

#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "app.h"
#include "app_services.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/preferences_store.h"
#include "core/secret_store.h"
#include "core/toast_service.h"
#include "demo_business.h"
#include "router/auth_session_view.h"
#include "router/route_table.h"
#include "router/router.h"
#include "services/ntfy_notification_service.h"
#include "support/backend/fake_backend.h"
#include "support/shown_texts.h"
#include "support/wait_task.h"
#include "theme_notifier.h"
#include "shell/toast_host.h"

namespace demotest {

// The program as `./scripts/run` starts it: the dev backend's demo shop, the demo
// administrator (or another demo user) signed in, the root with its router in a window of 1280×720 unless
// told otherwise.
struct DemoRun {
    vok::test::FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<ThemeNotifier> theme;
    std::unique_ptr<NtfyNotificationService> notifications;
    std::unique_ptr<AuthSessionView<AuthService>> view;
    std::unique_ptr<QWidget> window;
    MyApp* app = nullptr;
    ToastHost* toasts = nullptr;
    QString loadError;
    QString loginError;

    // `login` of `tenant`: the shop's "admin" or "cajero" of "demo", or the maker's
    // "operador" of "nubra", the super tenant.
    // `idOffset` raises every id the backend gives (see FakeBackend::setIdOffset).
    explicit DemoRun(bool tourSeen = true, QSize windowSize = QSize(1280, 720),
                     const QString& login = QStringLiteral("admin"), const QString& tenant = QStringLiteral("demo"),
                     qint64 idOffset = 0) {
        auto& prefs = PreferencesStore::instance();
        prefs.clear();
        prefs.setString(QStringLiteral("tenant_id"), tenant);
        if (tourSeen) prefs.setBool(QString::fromLatin1(kTourViewedPreference), true);
        prefs.sync();
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        loadError = vok::devbackend::loadDemoBusiness(backend, QStringLiteral(VOK_DEV_FIXTURES_DIR));
        backend.setIdOffset(idOffset);
        backend.start();
        ApiClient::setBaseUrl(backend.baseUrl());
        auth = std::make_unique<AuthService>();
        auth->setClient(ApiClient::create(*auth));
        theme = std::make_unique<ThemeNotifier>();
        notifications = std::make_unique<NtfyNotificationService>(*auth);
        auto& s = AppServices::instance();
        s.auth = auth.get();
        s.theme = theme.get();
        s.notifications = notifications.get();
        try {
            vok::test::wait(auth->login(login, QStringLiteral("demo1234")));
        } catch (const std::exception& e) {
            loginError = QString::fromUtf8(e.what());
            qWarning("demo sign-in failed: %s", e.what());
        }
        view = std::make_unique<AuthSessionView<AuthService>>(*auth);
        window = std::make_unique<QWidget>();
        window->resize(windowSize);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        app = new MyApp(auth.get(), view.get(), window.get());
        // The demo business also plays the update server.
        app->context().updateBaseUrl = backend.baseUrl() + QStringLiteral("/updates");
        layout->addWidget(app);
        toasts = new ToastHost(window.get());
        ToastService::attachGlobalHost(toasts);
        window->show();
        app->build();
    }
    ~DemoRun() {
        delete app;
        window.reset();
        ToastService::attachGlobalHost(nullptr);
        AppServices::instance() = AppServices{};
        notifications.reset();
        theme.reset();
        view.reset();
        auth.reset();
        ApiClient::setBaseUrl(QString());
    }

    Router* router() const { return app->router(); }

    // Goes to `path` and waits until the router shows it.
    QWidget* open(const QString& path) {
        router()->go(path);
        QElapsedTimer t;
        t.start();
        while (router()->currentLocation() != path && t.elapsed() < 5000) QTest::qWait(10);
        return router()->currentLocation() == path ? router()->currentPage() : nullptr;
    }

    // Lets the page take its data: at least `minMs`, then until the backend has had no
    // new request for 300 ms (at most 5 s), so a loaded machine does not cut it short.
    void settle(int minMs = 700) {
        QTest::qWait(minMs);
        QElapsedTimer t;
        t.start();
        auto seen = backend.requests().size();
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 300 && t.elapsed() < 5000) {
            QTest::qWait(20);
            const auto now = backend.requests().size();
            if (now != seen) {
                seen = now;
                quiet.restart();
            }
        }
        QTest::qWait(50);  // the last reply applied
    }

    // Waits until every text of `expected` is shown somewhere on the page; the first
    // one missing otherwise.
    static QString missingFrom(QWidget* page, const QStringList& expected, int timeoutMs = 5000) {
        QElapsedTimer t;
        t.start();
        QString missing;
        do {
            const QString shown = vok::test::shownTexts(page).join(QLatin1Char('\n'));
            missing.clear();
            for (const QString& e : expected)
                if (!shown.contains(e)) {
                    missing = e;
                    break;
                }
            if (missing.isEmpty()) return {};
            QTest::qWait(20);
        } while (t.elapsed() < timeoutMs);
        return missing;
    }
};

}  // namespace demotest
