#include "core/secret_store.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace {

std::unique_ptr<SecretStore>& slot() {
    static std::unique_ptr<SecretStore> store;
    return store;
}

// A credential store that does not answer in this time counts as absent for the run.
constexpr int kKeychainWaitMs = 4000;

// Runs a keychain job and waits for it; false when it failed or did not finish in time.
QCoro::Task<bool> runJob(QKeychain::Job* job) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false);  // never a plaintext file
    QPointer<QKeychain::Job> guard(job);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, std::chrono::milliseconds(kKeychainWaitMs));
    if (!finished) {
        // Still running: let it delete itself whenever it ends.
        if (guard) job->setAutoDelete(true);
        co_return false;
    }
    co_return true;
}

}  // namespace

SecretStore::~SecretStore() = default;

SecretStore& SecretStore::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<KeychainSecretStore>();
    return *s;
}

void SecretStore::setInstance(std::unique_ptr<SecretStore> store) { slot() = std::move(store); }

// ---------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> MemorySecretStore::read(const QString& key) { co_return value(key); }

QCoro::Task<bool> MemorySecretStore::write(const QString& key, const QString& value) {
    values_[key] = value;
    co_return false;
}

QCoro::Task<void> MemorySecretStore::remove(const QString& key) {
    values_.erase(key);
    co_return;
}

std::optional<QString> MemorySecretStore::value(const QString& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// ---------------------------------------------------------------------------

KeychainSecretStore::KeychainSecretStore(QString service) : service_(std::move(service)) {}

bool KeychainSecretStore::sessionBusUnreachable(const QProcessEnvironment& environment) {
    if (!environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty()) return false;
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"))) return false;
    const QString path = environment.value(QStringLiteral("PATH"));
    return QStandardPaths::findExecutable(QStringLiteral("dbus-launch"), path.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        .isEmpty();
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(const QString& key) {
    // Without a bus the read could only fail, after libdbus forked to look for a launcher:
    // start-up is spared that wait. Writes still try, as below.
    static const bool unreachable = sessionBusUnreachable(QProcessEnvironment::systemEnvironment());
    if (unreachable) available_ = false;
    if (!available_ || known_[key]) co_return memory_.value(key);
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key);
    const bool done = co_await runJob(job);
    std::optional<QString> result;
    if (!done) {
        available_ = false;
    } else {
        if (job->error() == QKeychain::NoError) {
            result = job->textData();
        } else if (job->error() != QKeychain::EntryNotFound) {
            available_ = false;
        }
        job->deleteLater();
    }
    if (!available_) co_return memory_.value(key);
    known_[key] = true;
    if (result) co_await memory_.write(key, *result);
    else co_await memory_.remove(key);
    co_return result;
}

// `available_` is false while the credential store fails to answer: reads then use this
// run's copy. Writes and removals always ask the store again, even after it once failed
// to answer: they are rare (sign-in, sign-out), and a secret the store kept from before
// must not outlive the session that replaced or ended it.
QCoro::Task<bool> KeychainSecretStore::write(const QString& key, const QString& value) {
    co_await memory_.write(key, value);
    known_[key] = true;
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key);
    job->setTextData(value);
    const bool done = co_await runJob(job);
    bool ok = false;
    if (done) {
        ok = job->error() == QKeychain::NoError;
        job->deleteLater();
    }
    available_ = ok;
    co_return ok;
}

QCoro::Task<void> KeychainSecretStore::remove(const QString& key) {
    co_await memory_.remove(key);
    known_[key] = true;
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key);
    const bool done = co_await runJob(job);
    if (done) {
        available_ = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        job->deleteLater();
    } else {
        available_ = false;
    }
}
