/*
 * Keeps one copy of the company record and its logo per session and shares it between pages. A
 * read starts in load, which stores the record, signals its end and then fetches the picture
 * through loadLogo. Pages calling obtener get the stored record or wait for the running read
 * through EmpresaReadRelay. Reads overlap with logouts, saves and destruction, so after awaiting,
 * load and loadLogo check that the object still exists and that generation_ is unchanged before
 * they store anything.
 */
#include "services/empresa_actual.h"

#include <memory>
#include <stdexcept>

#include <qcoro/qcorosignal.h>

#include "app_services.h"
#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "models/empresas_model.h"
#include "models/json_readers.h"
#include "services/empresa_service.h"

namespace {

QString empresaLogoText(const Json& empresa) {
    if (!empresa.is_object()) return {};
    auto it = empresa.find("logo");
    if (it == empresa.end() || it->is_null()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>()).trimmed();
    // A logo that isn't text is used in its JSON form, so the number 7 gives "7".
    return QString::fromStdString(it->dump()).trimmed();
}

}  // namespace

EmpresaActual::EmpresaActual(AuthService& session) : QObject(&session), session_(&session) {
    setObjectName(QStringLiteral("empresaActual"));
    // Records the session the copy starts from without reading anything; the first read comes from
    // a session change, ensureLoaded, refresh, obtener or companySaved.
    token_ = session.token();
    connect(&session, &AuthService::changed, this, &EmpresaActual::sessionChanged);
}

EmpresaActual::~EmpresaActual() {
    ++generation_;
    emit readFinished();  // waiters resume and find no record
}

EmpresaActual& EmpresaActual::of(AuthService& session) {
    if (auto* found = session.findChild<EmpresaActual*>(QStringLiteral("empresaActual"), Qt::FindDirectChildrenOnly))
        return *found;
    // The session becomes the parent and deletes the copy, so callers must not delete it or keep
    // it past the session.
    return *new EmpresaActual(session);
}

EmpresaActual* EmpresaActual::current() {
    AuthService* auth = AppServices::instance().auth;
    return auth ? &of(*auth) : nullptr;
}

void EmpresaActual::sessionChanged() {
    if (!session_) return;
    const std::optional<QString> token = session_->isSignedIn() ? session_->token() : std::nullopt;
    // The same token is ignored only when a record is held; without one, the signal serves as
    // another chance to read.
    if (token == token_ && empresa_) return;
    // Another session (or none): what was kept belongs to the one before.
    const bool had = empresa_.has_value() || !logo_.isNull();
    token_ = token;
    empresa_.reset();
    logoUrl_.reset();
    logo_ = QImage();
    // Makes replies still under way stale before anything new starts. If a read runs as generation
    // 4, the reset makes it 5 and the load below 6, so the reply to 4 is dropped.
    ++generation_;
    if (loading_) {
        // Cleared before the signal because the abandoned read will return without signalling, and
        // its waiters would otherwise hang.
        loading_ = false;
        emit readFinished();
    }
    if (had) {
        emit empresaChanged();
        emit logoChanged();
    }
    if (token_) load(true);
}

void EmpresaActual::ensureLoaded() {
    // After a failed read both are unset, so a later call tries again.
    if (empresa_ || loading_) return;
    load(true);
}

QCoro::Task<void> EmpresaActual::refresh() {
    auto task = load(true);
    co_await task;
}

QCoro::Task<void> EmpresaActual::load(bool withLogo) {
    QPointer<EmpresaActual> self(this);
    if (!session_ || !session_->token()) co_return;
    // Taking a new number supersedes any read in progress; the newest one then answers for all
    // waiters.
    const int generation = ++generation_;
    loading_ = true;
    // The read's own client: it ends with the read.
    std::unique_ptr<HttpClient> client(ApiClient::create(*session_));
    std::optional<Json> record;
    try {
        EmpresaService service(*client);
        auto read = service.obtenerEmpresa();
        const Json reply = co_await read;
        // A reply that is no record (an HTML page, a list) is a failed read, not an empty company.
        record = empresas_model::unwrapEmpresa(json_readers::objectReply(reply));
    } catch (...) {
        // No record: what was kept stays; the next page asks again.
    }
    // A superseded read must leave loading_ alone and emit nothing, since both now belong to the
    // newer read or to the reset.
    if (!self || generation != generation_) co_return;
    loading_ = false;
    if (record) {
        empresa_ = std::move(record);
        const QString logo = empresaLogoText(*empresa_);
        std::optional<QString> url;
        if (!logo.isEmpty()) url = ApiClient::baseUrl() + QStringLiteral("/imagenes/") + logo;
        // Compared with the old address before it is overwritten, so a picture from another
        // address is dropped at once instead of staying beside the new record.
        const bool logoMoved = url != logoUrl_;
        logoUrl_ = url;
        if (logoMoved && !logo_.isNull()) {
            logo_ = QImage();
            emit logoChanged();
        }
        emit empresaChanged();
        // Sent before the logo download, so pages waiting for the record aren't held up by the
        // picture.
        emit readFinished();
        // A slot connected to these signals may have destroyed this object, so members can't be
        // touched until this is checked.
        if (!self) co_return;
        if (logoUrl_ && (withLogo || logoMoved)) {
            auto fetch = loadLogo(*logoUrl_, generation);
            co_await fetch;
        }
        co_return;
    }
    emit readFinished();
}

QCoro::Task<void> EmpresaActual::loadLogo(QString url, int generation) {
    QPointer<EmpresaActual> self(this);
    std::unique_ptr<HttpClient> client(ApiClient::createPublic());
    QImage image;
    try {
        RequestOptions o;
        o.path = url;
        o.setHeader("Accept", "image/*");
        auto request = client->request(std::move(o));
        const HttpResponse r = co_await request;
        // Bytes that aren't a readable picture give a null image, which the check below treats
        // like a failed download.
        image = QImage::fromData(r.raw);
    } catch (...) {
    }
    if (!self || generation != generation_ || image.isNull()) co_return;  // the asset logo stays
    logo_ = std::move(image);
    emit logoChanged();
}

QCoro::Task<Json> EmpresaActual::obtener(HttpClient& client) {
    QPointer<EmpresaActual> cache(current());
    if (!cache || !cache->session_ || !cache->session_->token()) {
        EmpresaService service(client);
        auto read = service.obtenerEmpresa();
        co_return co_await read;
    }
    // The caller's client may go with its page while the run's read is awaited.
    QPointer<HttpClient> own(&client);
    if (!cache->empresa_) {
        if (!cache->loading_) cache->load(true);
        // load runs at once up to its first suspension, so it may already have ended here. Waiting
        // is right only while loading_ is set, as no further readFinished would be due otherwise.
        if (cache && cache->loading_) {
            auto wait = EmpresaReadRelay::wait(cache.data());
            co_await wait;
        }
    }
    if (!cache || !cache->empresa_) {
        if (!own) throw std::runtime_error("No se pudo leer la empresa");
        // The run's read failed: this page asks for itself, so it gets the failure's text.
        EmpresaService service(*own);
        auto read = service.obtenerEmpresa();
        co_return co_await read;
    }
    // The record is put back under "data", so callers can unwrap it just like a reply from the
    // backend.
    co_return Json{{"data", *cache->empresa_}};
}

void EmpresaActual::companySaved() {
    // The read isn't awaited, and the old record stays visible until it succeeds. A read begun
    // before the save is superseded, so it can't bring the old values back.
    if (EmpresaActual* cache = current()) cache->load(true);
}

QCoro::Task<void> EmpresaReadRelay::wait(EmpresaActual* cache) {
    EmpresaReadRelay relay;
    // A direct connection passes the signal on during the emit itself, which matters when the emit
    // comes from the cache's destructor.
    QObject::connect(cache, &EmpresaActual::readFinished, &relay, &EmpresaReadRelay::done, Qt::DirectConnection);
    co_await qCoro(&relay, &EmpresaReadRelay::done);
}

#include "moc_empresa_actual.cpp"
