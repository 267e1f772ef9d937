#include "core/tls_helper_io.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QtConcurrent/QtConcurrentRun>

#include "core/http_client.h"

namespace {
struct TrustState {
    bool attempted = false;
    std::optional<QSslConfiguration> context;
    QFuture<std::optional<QSslConfiguration>> loading;  // valid while a worker load may run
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

// Takes the worker's result once it is there (waiting for it when asked to).
void settleBundledTrustLoad(bool wait) {
    auto& s = state();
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
        s.loading = QtConcurrent::run(loadBundledTrust, bundledRootCaPath());
    }
    co_return;
}

std::optional<QSslConfiguration> bundledTrustContext() {
    settleBundledTrustLoad(true);
    return state().context;
}

HttpClient* applyBundledRootCa(HttpClient* client) {
    if (!client) return client;
    settleBundledTrustLoad(false);
    if (state().loading.isValid()) client->setSslConfiguration(state().loading);
    else if (state().context) client->setSslConfiguration(*state().context);
    return client;
}

void resetBundledRootCaForTests() {
    settleBundledTrustLoad(true);
    state() = TrustState{};
}
