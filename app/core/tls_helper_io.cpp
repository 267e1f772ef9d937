#include "core/tls_helper_io.h"

#include <memory>

#include <QCoreApplication>
#include <QFile>
#include <QPromise>
#include <QSslCertificate>
#include <QMutex>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include "core/http_client.h"

namespace {
using TrustPromise = QPromise<std::optional<QSslConfiguration>>;

// The worker running a load started in the background, at the lowest priority so that
// on a single core it never takes the processor from the window; a request that comes
// to need the load raises it to normal. Shared with the worker, hence the lock.
struct TrustWorker {
    QMutex lock;
    QThread* thread = nullptr;  // while the load runs
    bool urgent = false;        // some request waits for it
};
TrustWorker& trustWorker() {
    static TrustWorker w;
    return w;
}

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

// A load that runs in the background from here on is needed now: it goes at normal speed.
void hurryBundledTrustLoad() {
    TrustWorker& w = trustWorker();
    QMutexLocker locker(&w.lock);
    w.urgent = true;
    if (w.thread) w.thread->setPriority(QThread::NormalPriority);
}

// Starts the armed load on a worker thread; its result ends the future clients await.
// A background load runs at idle priority until something needs it.
void startBundledTrustLoad(bool background = false) {
    auto& s = state();
    if (!background) hurryBundledTrustLoad();
    if (!s.armed) return;
    std::shared_ptr<TrustPromise> promise = std::move(s.armed);
    s.armed.reset();
    (void)QtConcurrent::run([promise, background, path = s.path.isEmpty() ? bundledRootCaPath() : s.path] {
        TrustWorker& w = trustWorker();
        QThread* self = QThread::currentThread();
        const QThread::Priority before = self->priority();
        if (background) {
            QMutexLocker locker(&w.lock);
            w.thread = self;
            if (!w.urgent) self->setPriority(QThread::IdlePriority);
        }
        promise->addResult(loadBundledTrust(path));
        if (background) {
            QMutexLocker locker(&w.lock);
            w.thread = nullptr;
            // The pool thread goes back as it came.
            self->setPriority(before == QThread::InheritPriority ? QThread::NormalPriority : before);
        }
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

void startBundledRootCaLoad() { startBundledTrustLoad(true); }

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
    QMutexLocker locker(&trustWorker().lock);
    trustWorker().urgent = false;
}
