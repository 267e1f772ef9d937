/*
 * Checks for a newer release, verifies a downloaded archive and has the server prepare the
 * tenant's database for the update. A check reads the manifest within size and depth limits and
 * turns it into a VersionInfo, whose hash and signature verifyArchive later needs. Three HTTP
 * clients keep the time limits of these jobs apart. Problems are reported as exceptions with a
 * message in Spanish, except in isUpdateAvailable, which answers false.
 */
#include "services/update_service.h"

#include <stdexcept>

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "core/api_client.h"
#include "core/http_client.h"
#include "core/tls_helper_io.h"
#include "core/update_trust.h"
#include "vok/build_settings.h"

namespace {

const QString kUpdateNoAccess = QStringLiteral(" No tienes acceso para completar esta accion.");
const QString kUpdatePrepFailed = QStringLiteral("No se pudo preparar la base de datos del tenant.");

// A missing key and a null count the same: an error when required, else an empty text. A value of
// another type throws even for an optional key, so "changelog": 5 rejects the manifest.
QString manifestText(const Json& json, const char* key, bool required) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        if (required) throw std::runtime_error(std::string("El manifiesto de actualización no trae \"") + key + "\"");
        return QString();
    }
    if (!it->is_string())
        throw std::runtime_error(std::string("El manifiesto de actualización trae \"") + key + "\" en un formato inválido");
    return QString::fromStdString(it->get<std::string>());
}

// Recognizes errors about a cache table by their text, in lower case so that the server's capitals
// do not matter. "Table 'cache' already exists" matches; "Table 'users' already exists" does not.
bool updateSkippable(const QString& text) {
    const QString t = text.toLower();
    return t.contains(QStringLiteral("table 'cache' already exists")) ||
           t.contains(QStringLiteral("table `cache` already exists")) ||
           (t.contains(QStringLiteral("create table")) && t.contains(QStringLiteral("cache"))) ||
           t.contains(QStringLiteral("0001_01_01_000001_create_cache_table"));
}

// Has the keys of a normal reply plus `skipped_non_critical`, by which a caller can tell it from a
// real success.
Json updateSkipped() {
    return {{"message", "Se omitio una verificacion de migracion no critica y la actualizacion continuara normalmente."},
            {"applied_count", 0},
            {"already_up_to_date", true},
            {"skipped_non_critical", true}};
}

}  // namespace

VersionInfo VersionInfo::fromJson(const Json& json) {
    if (!json.is_object()) throw std::runtime_error("El manifiesto de actualización no es un objeto JSON");
    VersionInfo v;
    v.version = manifestText(json, "version", true);
    v.releaseDate = manifestText(json, "releaseDate", true);
    // Called only for its check: a manifest without a text here is rejected, but the address is
    // not kept.
    manifestText(json, "downloadUrl", true);
    v.changelog = manifestText(json, "changelog", false);
    // The guard leaves the optional unset for an absent or null hash; calling manifestText alone
    // would store an empty text instead.
    if (const auto it = json.find("sha256"); it != json.end() && !it->is_null()) v.sha256 = manifestText(json, "sha256", false);
    if (const auto it = json.find("signature"); it != json.end() && !it->is_null())
        v.signature = manifestText(json, "signature", false);
    return v;
}

int VersionInfo::compareVersion(const QString& other) const { return compareVersionTexts(version, other); }

// The clients read the member downloadBase_, because the parameter has been moved from. Members
// are initialized in declaration order, so downloadBase_ must stay declared before them.
UpdateService::UpdateService(AuthService& auth, QString downloadBase, QString currentVersion)
    : downloadBase_(std::move(downloadBase)),
      currentVersion_(std::move(currentVersion)),
      publicKey_(QString::fromLatin1(vok::build::kUpdatePublicKey)),
      updateClient_(std::make_unique<HttpClient>(downloadBase_)),
      downloadClient_(std::make_unique<HttpClient>(downloadBase_)),
      sessionClient_(ApiClient::create(auth)) {
    updateClient_->setTimeouts(HttpClient::Timeouts{12000, 10000, 10000});
    applyBundledRootCa(updateClient_.get());
    // Allows 300000 ms (5 minutes) where the manifest client has 10000 ms, as an archive takes far
    // longer than a short text.
    downloadClient_->setTimeouts(HttpClient::Timeouts{12000, 300000, 300000});
    applyBundledRootCa(downloadClient_.get());
    // Starts from the client's present limits so that only these two change: 2 minutes to send and
    // 10 to receive, as migrations can keep the server busy.
    HttpClient::Timeouts t = sessionClient_->timeouts();
    t.sendMs = 120000;
    t.receiveMs = 600000;
    sessionClient_->setTimeouts(t);
}

UpdateService::~UpdateService() = default;

QString UpdateService::getCurrentVersion() { return QString::fromLatin1(vok::build::kVersion); }

// Strips all trailing slashes first, so a base ending in "//" is still joined with a single one.
QString UpdateService::linuxDownloadBase(const QString& updateServer) {
    QString base = updateServer;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + QStringLiteral("/nubra_vok/linux");
}

QCoro::Task<VersionInfo> UpdateService::checkForUpdates() {
    // Runs before the request, so a refused address is never contacted.
    if (const QString refused = update_trust::addressRefusal(downloadBase_); !refused.isEmpty())
        throw std::runtime_error(refused.toStdString());
    RequestOptions o;
    o.path = downloadBase_ + QStringLiteral("/version.json");
    // Keeps the reply as raw bytes, so size and nesting are tested before any JSON tree is built.
    o.decodeJson = false;
    o.maxBodyBytes = kMaxManifestBytes;
    HttpClient& client = *updateClient_;
    auto request = client.request(std::move(o));
    const HttpResponse r = co_await std::move(request);
    if (r.raw.size() > kMaxManifestBytes) throw std::runtime_error("El manifiesto de actualización es demasiado grande");
    // Only a view into r.raw, so r must stay alive until parsing is done.
    const std::string_view text(r.raw.constData(), size_t(r.raw.size()));
    if (vok::json::nestedDeeperThan(text)) throw std::runtime_error("El manifiesto de actualización no es válido");
    // With exceptions off, a syntax error gives a discarded value, which the next line turns into
    // a message of its own.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) throw std::runtime_error("El manifiesto de actualización no es JSON válido");
    co_return VersionInfo::fromJson(json);
}

// Takes its arguments by value because they are needed after the suspension, when the caller's
// objects may be gone. A refusal is thrown.
QCoro::Task<void> UpdateService::verifyArchive(QString path, VersionInfo info) const {
    if (!info.sha256 || info.sha256->trimmed().isEmpty())
        throw std::runtime_error("la actualización publicada no trae su huella SHA-256; no se instala");
    // The hexadecimal digest, or empty when the file could not be read.
    QFuture<QString> hashing = QtConcurrent::run([path] {
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) return QString();
        return QString::fromLatin1(hash.result().toHex());
    });
    const QString digest = co_await hashing;
    if (digest.isEmpty()) throw std::runtime_error("no se pudo leer el archivo descargado");
    // toHex() gives lower case, so a published "AB12" must still match "ab12".
    if (digest.compare(info.sha256->trimmed(), Qt::CaseInsensitive) != 0)
        throw std::runtime_error("el archivo descargado no coincide con la huella SHA-256 publicada");
    if (publicKey_.trimmed().isEmpty()) co_return;
    if (!info.signature || info.signature->trimmed().isEmpty())
        throw std::runtime_error("la actualización publicada no está firmada; no se instala");
    // Checks the signature against the digest computed from the file; an empty answer means it
    // holds, any other text is the reason.
    if (const QString why = update_trust::verifySignature(digest, *info.signature, publicKey_); !why.isEmpty())
        throw std::runtime_error((why + QStringLiteral("; no se instala")).toStdString());
}

// False also covers a failed check; call checkForUpdates() to learn the reason.
QCoro::Task<bool> UpdateService::isUpdateAvailable() {
    try {
        auto check = checkForUpdates();
        const VersionInfo info = co_await std::move(check);
        co_return info.compareVersion(currentVersion_) > 0;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<Json> UpdateService::prepareTenantForUpdate() {
    HttpClient& client = *sessionClient_;
    QString failure;
    try {
        auto request = client.post(QStringLiteral("/tenant/system/apply-pending-migrations"));
        const HttpResponse r = co_await std::move(request);
        // A success without an object still needs the usual keys, so a default reply with 0
        // applied stands in below.
        if (r.data.is_object()) co_return r.data;
        co_return Json{{"message", "La base de datos del tenant fue preparada para la actualizacion."},
                       {"applied_count", 0},
                       {"already_up_to_date", true}};
    } catch (const HttpError& e) {
        // Stays unless the server sent a text that is not blank, so an error without a reply is
        // reported with this sentence.
        QString message = kUpdatePrepFailed;
        if (e.hasResponse() && e.body.is_object()) {
            const auto it = e.body.find("message");
            if (it != e.body.end() && it->is_string()) {
                const QString m = QString::fromStdString(it->get<std::string>()).trimmed();
                if (!m.isEmpty()) message = m;
            }
        }
        // Comes before the skip test, so a 403 is an error even when its message mentions the
        // cache table.
        if (e.hasResponse() && e.status == 403) throw std::runtime_error((message + kUpdateNoAccess).toStdString());
        if (updateSkippable(message)) co_return updateSkipped();
        throw std::runtime_error(message.toStdString());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Reached only for failures other than HttpError; the throws in that handler leave the
    // function directly, without the prefix added below.
    if (updateSkippable(failure)) co_return updateSkipped();
    throw std::runtime_error(
        (QStringLiteral("No se pudo preparar la base de datos del tenant: ") + failure).toStdString());
}
