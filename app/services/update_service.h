#pragma once

// The program's version, the update manifest the maker publishes, and the backend step
// that brings the tenant's database up to date before an update goes in.

#include <memory>
#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/version_text.h"

class AuthService;
class HttpClient;

// The manifest "version.json": `version`, `releaseDate` and `downloadUrl` required texts,
// `changelog`, `sha256` and `signature` texts, null or absent.
struct VersionInfo {
    QString version;
    QString releaseDate;
    QString changelog;                 // empty when null or absent
    std::optional<QString> sha256;     // hexadecimal digest of the archive
    std::optional<QString> signature;  // base64 Ed25519 signature of `sha256` (update_trust)

    // Throws std::runtime_error for a reply that is no object, a required key missing or
    // null, or a value of another type.
    static VersionInfo fromJson(const Json& json);
    // Negative, 0 or positive as this version is older, the same or newer than `other`.
    int compareVersion(const QString& other) const;
};

class UpdateService {
public:
    // `downloadBase` holds "version.json" and the archive; `auth` signs the backend call.
    UpdateService(AuthService& auth, QString downloadBase, QString currentVersion = getCurrentVersion());
    ~UpdateService();

    // The version of this build (set at build time, nothing read at run time).
    static QString getCurrentVersion();
    // The download base of the Linux release under the update server's address.
    static QString linuxDownloadBase(const QString& updateServer);

    // The manifest; fails on any network, time-out or format error, and without asking
    // when the download base is not an address updates may come from (update_trust).
    QCoro::Task<VersionInfo> checkForUpdates();
    // Whether the downloaded archive at `path` is the one the manifest publishes: its
    // SHA-256 the manifest's, and, when a public key is set, the manifest's signature of
    // it valid. Throws std::runtime_error with why not (Spanish). The file is read and
    // hashed on a worker thread: an archive of hundreds of megabytes would freeze the window.
    QCoro::Task<void> verifyArchive(QString path, VersionInfo info) const;
    // Base64 of the maker's Ed25519 public key; the build's by default, empty: none.
    const QString& publicKey() const { return publicKey_; }
    void setPublicKey(QString key) { publicKey_ = std::move(key); }
    // Whether the manifest offers a newer version than the current one; never fails.
    QCoro::Task<bool> isUpdateAvailable();
    // POST "/tenant/system/apply-pending-migrations": the backend's object, or one of the
    // two fixed results; fails with an std::runtime_error carrying the message.
    QCoro::Task<Json> prepareTenantForUpdate();

    // The clients of the update server: no session headers, the bundled root certificate;
    // the download one waits up to 300 s to send and to receive.
    HttpClient& updateClient() { return *updateClient_; }
    HttpClient& downloadClient() { return *downloadClient_; }
    const QString& downloadBase() const { return downloadBase_; }
    const QString& currentVersion() const { return currentVersion_; }

    // Largest manifest read; anything longer is refused unread.
    static constexpr qint64 kMaxManifestBytes = 1024 * 1024;
    // Largest release archive downloaded; the download stops once it is passed.
    static constexpr qint64 kMaxArchiveBytes = qint64(1024) * 1024 * 1024;
    qint64 maxArchiveBytes() const { return maxArchiveBytes_; }
    void setMaxArchiveBytes(qint64 bytes) { maxArchiveBytes_ = bytes; }

private:
    QString downloadBase_;
    QString currentVersion_;
    QString publicKey_;
    qint64 maxArchiveBytes_ = kMaxArchiveBytes;
    std::unique_ptr<HttpClient> updateClient_;
    std::unique_ptr<HttpClient> downloadClient_;
    std::unique_ptr<HttpClient> sessionClient_;  // long time-outs: migrations can take minutes
};
