#pragma once

// Where secrets (the session token) are kept: the system's credential store through
// QtKeychain, never the plain preferences file. Where no credential store answers,
// secrets live in memory for the run only.

#include <map>
#include <memory>
#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

class SecretStore {
public:
    virtual ~SecretStore();

    virtual QCoro::Task<std::optional<QString>> read(const QString& key) = 0;
    // True when the secret reached a lasting store; false when it is kept for the run only.
    virtual QCoro::Task<bool> write(const QString& key, const QString& value) = 0;
    virtual QCoro::Task<void> remove(const QString& key) = 0;

    // The process-wide store: the keychain unless one was set (tests set a memory store).
    static SecretStore& instance();
    static void setInstance(std::unique_ptr<SecretStore> store);
};

// Secrets in memory; the test double, and the fallback of the keychain store.
class MemorySecretStore : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<bool> write(const QString& key, const QString& value) override;
    QCoro::Task<void> remove(const QString& key) override;

    // Synchronous access for tests.
    std::optional<QString> value(const QString& key) const;
    bool contains(const QString& key) const { return values_.count(key) > 0; }

private:
    std::map<QString, QString> values_;
};

// The system credential store (Secret Service, KWallet, Windows Credential Manager…).
class QProcessEnvironment;

class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("NubraVOK"));

    // True when no session bus can be reached this run: none is named, none listens at the
    // user's runtime directory, and there is no dbus-launch to start one. Every store this
    // program can use (Secret Service, KWallet) answers over that bus.
    static bool sessionBusUnreachable(const QProcessEnvironment& environment);

    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<bool> write(const QString& key, const QString& value) override;
    QCoro::Task<void> remove(const QString& key) override;

    // False once the credential store failed to answer; from then on the run uses memory.
    bool isAvailable() const { return available_; }

private:
    QString service_;
    bool available_ = true;
    MemorySecretStore memory_;  // this run's copy: reads never wait twice, and the fallback
    std::map<QString, bool> known_;  // key -> read from the keychain already
};
