#include "core/tls_helper_io.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>

#include "core/http_client.h"

namespace {
struct TrustState {
    bool attempted = false;
    std::optional<QSslConfiguration> context;
    QString path;
};
TrustState& state() {
    static TrustState s;
    return s;
}
}  // namespace

void setBundledRootCaPath(const QString& path) { state().path = path; }

QString bundledRootCaPath() {
    if (!state().path.isEmpty()) return state().path;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets/isrg-root-x1.pem");
}

void initBundledRootCaNow() {
    auto& s = state();
    if (s.attempted) return;
    s.attempted = true;
    QFile file(bundledRootCaPath());
    if (!file.open(QIODevice::ReadOnly)) return;
    const QList<QSslCertificate> bundled = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (bundled.isEmpty()) return;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
    for (const auto& cert : bundled)
        if (!roots.contains(cert)) roots.append(cert);
    config.setCaCertificates(roots);
    s.context = config;
}

QCoro::Task<void> initBundledRootCa() {
    initBundledRootCaNow();
    co_return;
}

std::optional<QSslConfiguration> bundledTrustContext() { return state().context; }

HttpClient* applyBundledRootCa(HttpClient* client) {
    if (client && state().context) client->setSslConfiguration(*state().context);
    return client;
}

void resetBundledRootCaForTests() { state() = TrustState{}; }
