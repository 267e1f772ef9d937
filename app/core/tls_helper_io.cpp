#include "core/tls_helper_io.h"

#include <memory>

#include <QCoreApplication>
#include <QFile>
#include <QPromise>
#include <QSslCertificate>
#include <QtConcurrent/QtConcurrentRun>

#include "core/http_client.h"

namespace {
using TrustPromise = QPromise<std::optional<QSslConfiguration>>;

struct TrustState {
    bool attempted = false;
    std::optional<QSslConfiguration> context;
    QFuture<std::optional<QSslConfiguration>> loading;  // valid while an armed or running load may end
    std::shared_ptr<TrustPromise> armed;                 // the load armed but not started yet
    QString path;
};
TrustState& state() {
    static TrustState s;
    return s;
}

// Touches no shared state of ours: it runs on a worker thread.
std::optional<QSslConfiguration> loadBundledTrust(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QList<QSslCertificate> bundled = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (bundled.isEmpty()) return std::nullopt;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
    for (const auto& cert : bundled)
        if (!roots.contains(cert)) roots.append(cert);
    config.setCaCertificates(roots);
    return config;
}

// Starts the armed load on a worker thread; its result ends the future clients await.
void startBundledTrustLoad() {
    auto& s = state();
    if (!s.armed) return;
    std::shared_ptr<TrustPromise> promise = std::move(s.armed);
    s.armed.reset();
    (void)QtConcurrent::run([promise, path = s.path.isEmpty() ? bundledRootCaPath() : s.path] {
        promise->addResult(loadBundledTrust(path));
        promise->finish();
    });
}

// Takes the worker's result once it is there (waiting for it when asked to, which
// starts an armed load).
void settleBundledTrustLoad(bool wait) {
    auto& s = state();
    if (wait) startBundledTrustLoad();
    if (!s.loading.isValid() || (!wait && !s.loading.isFinished())) return;
    s.context = s.loading.result();
    s.loading = {};
}
}  // namespace

void setBundledRootCaPath(const QString& path) { state().path = path; }

QString bundledRootCaPath() {
    if (!state().path.isEmpty()) return state().path;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets/isrg-root-x1.pem");
}

void initBundledRootCaNow() {
    auto& s = state();
    if (s.attempted) {
        settleBundledTrustLoad(true);
        return;
    }
    s.attempted = true;
    s.context = loadBundledTrust(bundledRootCaPath());
}

QCoro::Task<void> initBundledRootCa() {
    auto& s = state();
    if (!s.attempted) {
        s.attempted = true;
        s.armed = std::make_shared<TrustPromise>();
        s.armed->start();
        s.loading = s.armed->future();
    }
    co_return;
}

void startBundledRootCaLoad() { startBundledTrustLoad(); }

std::optional<QSslConfiguration> bundledTrustContext() {
    settleBundledTrustLoad(true);
    return state().context;
}

namespace {
// Starts the armed load at the client's first https request, before the client waits
// for it; plain http (a local backend) never needs it.
class TrustLoadStarter final : public RequestInterceptor {
public:
    explicit TrustLoadStarter(QString baseUrl) : baseUrl_(std::move(baseUrl)) {}
    QCoro::Task<void> onRequest(RequestOptions& options) override {
        if (state().armed) {
            const bool absolute = options.path.contains(QLatin1String("://"));
            const QString& address = absolute ? options.path : baseUrl_;
            if (address.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)) startBundledTrustLoad();
        }
        co_return;
    }

private:
    QString baseUrl_;
};
}  // namespace

HttpClient* applyBundledRootCa(HttpClient* client) {
    if (!client) return client;
    settleBundledTrustLoad(false);
    if (state().loading.isValid()) {
        client->setSslConfiguration(state().loading);
        if (state().armed) client->addInterceptor(std::make_shared<TrustLoadStarter>(client->baseUrl()));
    } else if (state().context) {
        client->setSslConfiguration(*state().context);
    }
    return client;
}

void resetBundledRootCaForTests() {
    settleBundledTrustLoad(true);
    state() = TrustState{};
}
