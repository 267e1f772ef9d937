/*
 * Sends HTTP requests through a QNetworkAccessManager and gives coroutines an HttpResponse or a
 * thrown HttpError. The verb methods build RequestOptions and meet in run(), which applies default
 * headers and interceptors, waits for a pending TLS configuration and sends once per redirect hop.
 * For each hop a PendingRequest follows the reply's signals, runs the timers and collects the body
 * in memory or in a file. Time-outs, the size limit and cancel tokens end an exchange through
 * abortAs(), and the kind it records selects the error. The client may be destroyed during a wait,
 * so run() checks self before using members again.
 */
#include "core/http_client.h"

#include <map>
#include <mutex>
#include <set>

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

// ---------------------------------------------------------------------------
// HttpError

namespace {

// With no default label a compiler can warn when a new Kind lacks a name; the last return covers
// values outside the enum.
const char* httpKindName(HttpError::Kind kind) {
    switch (kind) {
    case HttpError::Kind::ConnectionTimeout: return "connectionTimeout";
    case HttpError::Kind::SendTimeout: return "sendTimeout";
    case HttpError::Kind::ReceiveTimeout: return "receiveTimeout";
    case HttpError::Kind::TransformTimeout: return "transformTimeout";
    case HttpError::Kind::BadCertificate: return "badCertificate";
    case HttpError::Kind::BadResponse: return "badResponse";
    case HttpError::Kind::Cancel: return "cancel";
    case HttpError::Kind::ConnectionError: return "connectionError";
    case HttpError::Kind::Unknown: return "unknown";
    }
    return "unknown";
}

bool sameName(const QByteArray& a, const QByteArray& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The first match wins. A missing header and one with an empty value both give an empty result;
// RequestOptions::hasHeader() tells them apart.
QByteArray findHeader(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
    for (const auto& h : headers)
        if (sameName(h.first, name)) return h.second;
    return {};
}

// The header's value replaced where the list holds it (its name in any case), else added.
void putHeader(QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name, const QByteArray& value) {
    for (auto& h : headers) {
        if (sameName(h.first, name)) {
            h.second = value;
            return;
        }
    }
    headers.append({name, value});
}

}  // namespace

HttpError::HttpError(Kind k, QString msg, QUrl u) : kind(k), message(std::move(msg)), url(std::move(u)) {}

const char* HttpError::what() const noexcept {
    // The text is built on the first call and kept, because the returned pointer must outlive the
    // call. Changes to message or cause after that no longer show, so run() sets the cause before
    // it throws.
    if (what_.isEmpty()) {
        QString text = QStringLiteral("HttpError [%1]: %2").arg(QString::fromLatin1(httpKindName(kind)), message);
        if (!cause.isEmpty()) text += QStringLiteral(" (") + cause + QLatin1Char(')');
        what_ = text.toUtf8();
    }
    return what_.constData();
}

// ---------------------------------------------------------------------------
// MultipartForm

MultipartForm& MultipartForm::addField(const QString& name, const QString& value) {
    // An empty file name marks a plain field: run() writes a filename only when there is one. That
    // is why the file methods put "file" in place of an empty name.
    parts_.push_back({name, value.toUtf8(), QString(), QString()});
    return *this;
}

MultipartForm& MultipartForm::addFile(const QString& name, const QByteArray& bytes, const QString& fileName,
                                      const QString& contentType) {
    parts_.push_back({name, bytes, fileName.isEmpty() ? QStringLiteral("file") : fileName,
                      contentType.isEmpty() ? QStringLiteral("application/octet-stream") : contentType});
    return *this;
}

MultipartForm& MultipartForm::addFileWithoutContentType(const QString& name, const QByteArray& bytes,
                                                        const QString& fileName) {
    // The empty content type makes run() leave out this part's Content-Type line.
    parts_.push_back({name, bytes, fileName.isEmpty() ? QStringLiteral("file") : fileName, QString()});
    return *this;
}

// ---------------------------------------------------------------------------
// CancelToken

struct CancelToken::State {
    bool cancelled = false;
    // Handles start at 1, so 0 can stand for no callback, as callerHandle in run() does.
    int nextHandle = 1;
    std::map<int, std::function<void()>> callbacks;
};

// Copies of a token share this state, so cancelling one copy cancels them all.
CancelToken::CancelToken() : state_(std::make_shared<State>()) {}

void CancelToken::cancel() {
    // Cancelling is final, and a second call does nothing.
    if (state_->cancelled) return;
    state_->cancelled = true;
    // Callbacks may remove themselves or others while running; take them out first.
    auto callbacks = std::move(state_->callbacks);
    // A moved-from map may hold anything, so it is cleared to be surely empty.
    state_->callbacks.clear();
    for (auto& [handle, cb] : callbacks)
        if (cb) cb();
}

bool CancelToken::isCancelled() const { return state_->cancelled; }

int CancelToken::onCancel(std::function<void()> callback) {
    const int handle = state_->nextHandle++;
    // On a token already cancelled the callback runs at once and is not stored; removeCallback()
    // with the returned handle then does nothing.
    if (state_->cancelled) {
        if (callback) callback();
        return handle;
    }
    state_->callbacks.emplace(handle, std::move(callback));
    return handle;
}

void CancelToken::removeCallback(int handle) { state_->callbacks.erase(handle); }

// ---------------------------------------------------------------------------
// RequestOptions / HttpResponse

QByteArray RequestOptions::header(const QByteArray& name) const { return findHeader(headers, name); }

bool RequestOptions::hasHeader(const QByteArray& name) const {
    for (const auto& h : headers)
        if (sameName(h.first, name)) return true;
    return false;
}

void RequestOptions::setHeader(const QByteArray& name, const QByteArray& value) { putHeader(headers, name, value); }

QByteArray HttpResponse::header(const QByteArray& name) const { return findHeader(headers, name); }

// ---------------------------------------------------------------------------
// One exchange on the wire: the reply, its three timers and the outcome.

namespace vok::http_detail {

// Follows one QNetworkReply from connecting through sending to receiving, with the timer of the
// current phase running. The reply's signals call the methods below, and phases only move forward.
// Whatever way the exchange ends, complete() marks it finished and emits done(), which wakes
// run().
class PendingRequest : public QObject {
    Q_OBJECT
public:
    enum class Phase { Connecting, Sending, Receiving };

    QPointer<QNetworkReply> reply;
    QTimer connectTimer, sendTimer, receiveTimer;
    Phase phase = Phase::Connecting;
    bool hasBody = false;
    // Also set for a request without a body once its headers are out.
    bool bodySent = false;
    bool wentOut = false;  // the headers or part of the body were written to the connection
    // Why this side ended the exchange; empty when the reply ended by itself. The reply's own
    // error cannot tell a time-out from a cancel, since both go through abort().
    std::optional<HttpError::Kind> abortedAs;
    HttpClient::Timeouts timeouts;
    std::unique_ptr<QSaveFile> sink;
    std::function<void(qint64, qint64)> progress;
    std::function<bool(int)> accept;
    // Holds the body of a request without a file, and the body of a refused status during a
    // download, which must not reach the file.
    QByteArray buffer;
    qint64 maxBytes = 0;  // 0: no limit
    // Counts bytes for the file and the buffer alike, so maxBytes limits both.
    qint64 received = 0;
    bool sinkFailed = false;
    bool finished = false;
    std::optional<HttpError> error;
    // Only the status is filled in here; run() builds the response it returns.
    HttpResponse response;

    PendingRequest() {
        for (QTimer* t : {&connectTimer, &sendTimer, &receiveTimer}) t->setSingleShot(true);
        connect(&connectTimer, &QTimer::timeout, this, [this] { abortAs(HttpError::Kind::ConnectionTimeout); });
        connect(&sendTimer, &QTimer::timeout, this, [this] { abortAs(HttpError::Kind::SendTimeout); });
        connect(&receiveTimer, &QTimer::timeout, this, [this] { abortAs(HttpError::Kind::ReceiveTimeout); });
    }

    void abortAs(HttpError::Kind kind) {
        // The first reason stays: a cancel that follows a time-out must not change the reported
        // kind.
        if (finished || abortedAs) return;
        // Stored before abort(), because the reply can report finished from inside that call.
        abortedAs = kind;
        if (reply) reply->abort();
    }

    void stopTimers() {
        connectTimer.stop();
        sendTimer.stop();
        receiveTimer.stop();
    }

    // The connection is up once anything but the start of connecting is reported.
    void connected() {
        // Several signals lead here, and only the first may change the phase; a later one would
        // restart the timers.
        if (phase != Phase::Connecting) return;
        connectTimer.stop();
        // With a body still to go the send timer takes over; without one the next thing to wait
        // for is the reply.
        if (hasBody && !bodySent) {
            phase = Phase::Sending;
            sendTimer.start(timeouts.sendMs);
        } else {
            startReceiving();
        }
    }

    void startReceiving() {
        connectTimer.stop();
        sendTimer.stop();
        phase = Phase::Receiving;
        receiveTimer.start(timeouts.receiveMs);
    }

    // The send time-out measures a stall of the upload: it restarts at every progress and
    // the receive time-out only begins once the whole body has gone.
    void onUploadProgress(qint64 sent, qint64 total) {
        // Zero bytes prove no connection, so such a report must not stop the connect timer.
        if (sent <= 0) return;
        wentOut = true;
        connected();
        // When the total is unknown (-1) the end of the upload is not seen here; the first reply
        // data moves the phase on instead.
        if (total > 0 && sent >= total) {
            bodySent = true;
            if (phase != Phase::Receiving) startReceiving();
        } else if (phase == Phase::Sending) {
            sendTimer.start(timeouts.sendMs);
        }
    }

    // Reported once the headers are out (with the first piece of a body, if any): the
    // body itself is followed through the upload progress.
    void onRequestSent() {
        wentOut = true;
        connected();
        if (hasBody) return;
        bodySent = true;
        if (phase != Phase::Receiving) startReceiving();
    }

    void onData() {
        // A server may answer before it has read the whole body. Reply data therefore ends the
        // sending phase whatever the upload has reached.
        if (phase != Phase::Receiving) startReceiving();
        // Starting a running QTimer restarts it, so the receive time-out measures the silence
        // between pieces and not the length of a whole download.
        receiveTimer.start(timeouts.receiveMs);
    }

    int currentStatus() const {
        // The attribute is unset until the status line has arrived, which reads as 0; run() takes
        // 0 as no HTTP reply.
        return reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    }

    void onReadyRead() {
        onData();
        if (!reply || !reply->isOpen()) return;  // aborted: nothing more to read
        const QByteArray chunk = reply->readAll();
        // Counted before the limit is tested, so the piece that crosses it is dropped: with
        // maxBytes 1000, pieces of 900 and 200 make 1100, and the second is neither buffered nor
        // written.
        received += chunk.size();
        // Aborted as "Unknown": the one kind no timer or cancel uses (see the message below).
        if (maxBytes > 0 && received > maxBytes) {
            abortAs(HttpError::Kind::Unknown);
            return;
        }
        const int status = currentStatus();
        // Only the body of an accepted status goes to the file. A refused one goes to the buffer,
        // so that run() can decode it into the HttpError.
        if (sink && status != 0 && accept(status)) {
            // After one failed write the later pieces are skipped, and run() reports the failure
            // once the exchange is over.
            if (!sinkFailed && sink->write(chunk) != chunk.size()) sinkFailed = true;
        } else {
            buffer += chunk;
        }
    }

    void complete() {
        // Both finished and destroyed lead here; the second is ignored, so done() is emitted once.
        if (finished) return;
        finished = true;
        stopTimers();
        // Resume the waiting coroutine from the event loop, never from inside abort()
        // or a destructor that triggered it.
        QTimer::singleShot(0, this, [this] { emit done(); });
    }

signals:
    void done();
};

}  // namespace vok::http_detail

using vok::http_detail::PendingRequest;

namespace {

// Parameters are cut off and the suffix counts: "application/problem+json; charset=utf-8" is
// compared as "application/problem+json" and matches.
bool isJsonType(const QByteArray& contentType) {
    QByteArray media = contentType;
    const int semi = media.indexOf(';');
    if (semi >= 0) media = media.left(semi);
    media = media.trimmed().toLower();
    return media == "application/json" || media == "text/json" || media.endsWith("+json");
}

// Replies from this size on are parsed off the window's thread: below it, handing the
// work over costs more than it saves.
constexpr qsizetype kWorkerDecodeBytes = 256 * 1024;

// The reply body as JSON: parsed when the reply says JSON and it reads as JSON, else the
// text as a JSON string (a 2xx write answered "OK" under a JSON content type is still a
// stored write; a reader that needs an object refuses a string itself); null when empty.
Json decodeBody(const QByteArray& raw, const QByteArray& contentType) {
    if (raw.isEmpty()) return Json();
    if (isJsonType(contentType)) {
        // Too deep a reply would overflow the stack of whoever copies or walks it.
        if (!vok::json::nestedDeeperThan(std::string_view(raw.constData(), size_t(raw.size())))) {
            // With exceptions off, bad JSON gives a discarded value, and the body falls through to
            // the plain text below.
            Json parsed = Json::parse(raw.constBegin(), raw.constEnd(), nullptr, false);
            if (!parsed.is_discarded()) return parsed;
        }
    }
    return Json(raw.toStdString());
}

// A multipart boundary of letters and digits only: RFC 2046 allows more, but "/", "+" or
// "=" in an unquoted parameter (what QHttpMultiPart makes) defeat strict parsers.
QByteArray multipartBoundary() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray boundary = "VOKFormBoundary";
    QRandomGenerator* random = QRandomGenerator::global();
    // sizeof counts the closing zero byte, hence the - 1; bounded() leaves out its upper end, so
    // the index runs from 0 to 61.
    for (int i = 0; i < 32; ++i) boundary += kChars[random->bounded(int(sizeof(kChars) - 1))];
    return boundary;
}

bool isNetworkLayerError(QNetworkReply::NetworkError e) {
    // Qt numbers content errors such as a 404 from 201 on, so an HTTP error status is not taken
    // for a lost connection.
    const int code = int(e);
    return code >= 1 && code <= 199;  // connection, TLS, temporary and proxy failures
}

bool isCertificateError(QNetworkReply::NetworkError e) { return e == QNetworkReply::SslHandshakeFailedError; }

// Three significant digits: 15000 gives "15" and 2500 gives "2.5".
QString seconds(int ms) { return QString::number(ms / 1000.0, 'g', 3); }

bool isAbsolute(const QString& path) {
    return path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Scheme, host and port as comparable text. The default port is written out, so an https address
// without a port equals the same host with 443.
QString origin(const QUrl& url) {
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') +
           QString::number(url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
}

// A bare quote would end the name early, and a line break would start a new header line inside the
// part.
QByteArray quoteDisposition(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22");
    bytes.replace('\r', "%0D");
    bytes.replace('\n', "%0A");
    return bytes;
}

}  // namespace

// ---------------------------------------------------------------------------
// HttpClient

namespace {
// Every client alive, for closeAllForExit().
struct LiveClients {
    std::mutex mutex;
    std::set<HttpClient*> clients;
};
LiveClients& liveClients() {
    static LiveClients* live = new LiveClients;  // never destroyed: clients may outlive static teardown
    return *live;
}
}  // namespace

// Trailing slashes are cut from the base address because resolve() puts its own slash before a
// path that lacks one.
HttpClient::HttpClient(QString baseUrl, QObject* parent)
    : QObject(parent), baseUrl_(std::move(baseUrl)), nam_(new QNetworkAccessManager(this)) {
    while (baseUrl_.endsWith(QLatin1Char('/'))) baseUrl_.chop(1);
    // Each reply is checked against the request's own redirect policy by hand.
    nam_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    static std::once_flag hooked;
    // Qt calls this routine while the QCoreApplication is being destroyed, so the managers of
    // clients still alive go before the application does. One registration serves all clients.
    std::call_once(hooked, [] { qAddPostRoutine(&HttpClient::closeAllForExit); });
    LiveClients& live = liveClients();
    const std::lock_guard lock(live.mutex);
    live.clients.insert(this);
}

HttpClient::~HttpClient() {
    {
        LiveClients& live = liveClients();
        const std::lock_guard lock(live.mutex);
        live.clients.erase(this);
    }
    closeNetwork();
}

void HttpClient::closeNetwork() {
    // Requests in flight end as cancelled; their coroutines resume later from the
    // event loop, when nothing of the manager is touched any more.
    clientCancel_.cancel();
    delete nam_;
    // The null tells run() that the network is closed. It also makes a second call harmless, as
    // when the destructor follows closeAllForExit(): deleting null does nothing.
    nam_ = nullptr;
}

void HttpClient::closeAllForExit() {
    std::set<HttpClient*> clients;
    {
        LiveClients& live = liveClients();
        const std::lock_guard lock(live.mutex);
        // Copied so that the lock is not held while closeNetwork() runs cancel callbacks;
        // ~HttpClient() takes the same mutex, and a std::mutex cannot be locked twice by one
        // thread.
        clients = live.clients;
    }
    for (HttpClient* client : clients) client->closeNetwork();
}

void HttpClient::addInterceptor(std::shared_ptr<RequestInterceptor> interceptor) {
    if (interceptor) interceptors_.push_back(std::move(interceptor));
}

void HttpClient::setDefaultHeader(const QByteArray& name, const QByteArray& value) {
    putHeader(defaultHeaders_, name, value);
}

void HttpClient::setSslConfiguration(const QSslConfiguration& config) {
    ssl_ = config;
    // run() takes a pending result only while this future is valid, so clearing it keeps a late
    // result from replacing the configuration just set.
    sslPending_ = {};
}

void HttpClient::setSslConfiguration(QFuture<std::optional<QSslConfiguration>> pending) {
    ssl_.reset();
    sslPending_ = std::move(pending);
}

void HttpClient::cancelAll() {
    CancelToken old = clientCancel_;
    // The new token is in place before the old one is cancelled, so a request started from a
    // cancel callback is not cancelled with the rest.
    clientCancel_ = CancelToken();
    old.cancel();
}

// An absolute address is used as it is; an empty path gives the base address, and any other path
// goes under it.
QUrl HttpClient::resolve(const QString& path, const QueryItems& query) const {
    QString address;
    if (isAbsolute(path)) {
        address = path;
    } else if (path.isEmpty()) {
        address = baseUrl_;
    } else {
        address = baseUrl_ + (path.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + path;
    }
    QUrl url(address, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        // Every value is encoded in full: "+" or "&" in a search text must not change it.
        QByteArray encoded = url.query(QUrl::FullyEncoded).toLatin1();
        // Items follow the query already in the path, and repeated keys are kept: "?a=1" with b =
        // "x y" gives "a=1&b=x%20y".
        for (const auto& [key, value] : query) {
            if (!encoded.isEmpty()) encoded += '&';
            encoded += QUrl::toPercentEncoding(key);
            // A null value writes the key alone, while an empty one writes "key=".
            if (!value.isNull()) encoded += '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<HttpResponse> HttpClient::request(RequestOptions options) {
    co_return co_await run(std::move(options), QString(), {});
}

// Carries one request to its end, with one pass of the loop per redirect hop. The parameters are
// values because the coroutine can outlive the caller's variables while it waits. An empty
// sinkPath keeps the body in memory; otherwise an accepted body goes to that file.
QCoro::Task<HttpResponse> HttpClient::run(RequestOptions options, QString sinkPath,
                                          std::function<void(qint64, qint64)> progress) {
    // Turns null when the client is destroyed during a wait, after which no member may be touched.
    QPointer<HttpClient> self(this);
    // A copy, so the loop stays valid and the interceptors stay alive if the list changes or the
    // client goes during a wait.
    const auto interceptors = interceptors_;
    // Defaults only fill gaps: a header the caller has set, in any letter case, stays.
    for (const auto& h : defaultHeaders_)
        if (!options.hasHeader(h.first)) options.setHeader(h.first, h.second);
    // Interceptors run in the order they were added, once per request and not again for a redirect
    // hop.
    for (const auto& interceptor : interceptors) {
        co_await interceptor->onRequest(options);
        if (!self) throw HttpError(HttpError::Kind::Cancel, QStringLiteral("Solicitud cancelada."));
    }

    QUrl url = resolve(options.path, options.query);
    const QUrl firstUrl = url;
    const QString method = options.method.toUpper();
    int redirects = 0;
    while (true) {
        if (!self) throw HttpError(HttpError::Kind::Cancel, QStringLiteral("Solicitud cancelada."), url);
        // An empty base address leaves a bare path with no scheme or host; it ends here, before a
        // file is opened or anything is sent.
        if (!url.isValid() || url.host().isEmpty() ||
            (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
            HttpError e(HttpError::Kind::Unknown,
                        QStringLiteral("La dirección de la solicitud no es válida: ") + url.toString(), url);
            e.cause = QStringLiteral("No host specified in URI ") + url.toString();
            throw e;
        }
        // Tested on each hop, so a cancel between two hops does not start another request.
        if ((options.cancel && options.cancel->isCancelled()))
            throw HttpError(HttpError::Kind::Cancel, QStringLiteral("Solicitud cancelada."), url);
        // Only https needs the TLS configuration, so a plain http request does not wait for it.
        if (sslPending_.isValid() && url.scheme() == QLatin1String("https")) {
            // A local copy, because another request or setSslConfiguration() may clear or replace
            // the member during the wait.
            QFuture<std::optional<QSslConfiguration>> pending = sslPending_;
            if (!pending.isFinished()) {
                co_await pending;
                if (!self) throw HttpError(HttpError::Kind::Cancel, QStringLiteral("Solicitud cancelada."), url);
            }
            // If the member was cleared meanwhile, ssl_ already holds what applies: another
            // waiting request took the result, or a configuration was set directly.
            if (sslPending_.isValid()) {
                ssl_ = pending.result();
                sslPending_ = {};
            }
        }

        // closeAllForExit() deletes the manager while the client lives on, so the test of self
        // does not cover this.
        if (!nam_) throw HttpError(HttpError::Kind::Cancel, QStringLiteral("Solicitud cancelada."), url);
        // A new object for each hop, so the time-outs and the byte count start afresh. It is also
        // the context of the connections made below, which end when it is destroyed.
        auto op = std::make_unique<PendingRequest>();
        op->timeouts = timeouts_;
        op->progress = progress;
        op->maxBytes = options.maxBodyBytes;
        op->accept = options.validateStatus ? options.validateStatus
                                            : std::function<bool(int)>([](int s) { return s >= 200 && s < 300; });
        if (!sinkPath.isEmpty()) {
            // QSaveFile writes to a temporary file and replaces the target only on commit(), so a
            // failed download leaves an earlier file as it was.
            op->sink = std::make_unique<QSaveFile>(sinkPath);
            if (!op->sink->open(QIODevice::WriteOnly)) {
                HttpError e(HttpError::Kind::Unknown, QStringLiteral("No se pudo escribir el archivo ") + sinkPath, url);
                e.cause = op->sink->errorString();
                throw e;
            }
        }

        QNetworkRequest req(url);
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (ssl_) req.setSslConfiguration(*ssl_);
        for (const auto& h : options.headers) req.setRawHeader(h.first, h.second);

        QNetworkReply* reply = nullptr;
        const QByteArray verb = method.toLatin1();
        // One body is sent: a form goes before json, and json before rawBody.
        if (options.form) {
            auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            multi->setBoundary(multipartBoundary());
            for (const auto& p : options.form->parts()) {
                QHttpPart part;
                QByteArray disposition = "form-data; name=\"" + quoteDisposition(p.name) + '"';
                if (!p.fileName.isEmpty()) {
                    disposition += "; filename=\"" + quoteDisposition(p.fileName) + '"';
                    if (!p.contentType.isEmpty()) part.setRawHeader("Content-Type", p.contentType.toUtf8());
                }
                part.setRawHeader("Content-Disposition", disposition);
                part.setBody(p.data);
                multi->append(part);
            }
            // A caller's own Content-Type would lose the boundary.
            req.setRawHeader("Content-Type", QByteArray());
            req.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("multipart/form-data; boundary=\"") + multi->boundary() + '"');
            op->hasBody = true;
            reply = nam_->sendCustomRequest(req, verb, multi);
            // The form must live as long as the upload reads from it; as the reply's child it is
            // deleted with the reply.
            multi->setParent(reply);
        } else {
            QByteArray body;
            if (options.json) {
                body = QByteArray::fromStdString(options.json->dump());
                if (!options.hasHeader("Content-Type")) req.setRawHeader("Content-Type", "application/json");
            } else if (options.rawBody) {
                body = *options.rawBody;
            }
            // An empty body counts as none, so there is no sending phase and the receive time-out
            // starts once the headers are out.
            op->hasBody = !body.isEmpty();
            reply = body.isEmpty() && (method == QLatin1String("GET") || method == QLatin1String("HEAD"))
                        ? nam_->sendCustomRequest(req, verb)
                        : nam_->sendCustomRequest(req, verb, body);
        }
        op->reply = reply;
        PendingRequest* p = op.get();
        connect(reply, &QNetworkReply::requestSent, p, [p] { p->onRequestSent(); });
        // On https this is the first sign of a new connection; plain http relies on requestSent
        // and the upload progress.
        connect(reply, &QNetworkReply::encrypted, p, [p] { p->connected(); });
        connect(reply, &QNetworkReply::uploadProgress, p, [p](qint64 s, qint64 t) { p->onUploadProgress(s, t); });
        connect(reply, &QNetworkReply::metaDataChanged, p, [p] { p->onData(); });
        connect(reply, &QNetworkReply::readyRead, p, [p] { p->onReadyRead(); });
        connect(reply, &QNetworkReply::downloadProgress, p, [p](qint64 received, qint64 total) {
            p->onData();
            // Progress is reported only for a download to a file, with -1 for a total that is
            // unknown.
            if (p->progress && p->sink) p->progress(received, total > 0 ? total : -1);
        });
        // A reply deleted with its manager never reports finished: end the wait anyway.
        connect(reply, &QObject::destroyed, p, [p] { p->complete(); });
        connect(reply, &QNetworkReply::finished, p, [p] {
            if (p->reply) {
                // A last read takes the bytes that are still waiting when the reply finishes.
                p->onReadyRead();
                p->response.status = p->currentStatus();
            }
            p->complete();
        });
        // Runs until the first sign of a connection, so it covers the name lookup, the connecting
        // and, on https, the TLS handshake.
        op->connectTimer.start(timeouts_.connectMs);

        // Both the caller's token and the client's own (cancelAll, destruction).
        const auto cancelNow = [p = QPointer<PendingRequest>(p)] {
            // The token may outlive this request; the guarded pointer makes the callback do
            // nothing once the PendingRequest is gone.
            if (p) p->abortAs(HttpError::Kind::Cancel);
        };
        // A copy, because cancelAll() replaces the member during the wait and the callback must be
        // removed from the token it was added to.
        CancelToken clientToken = clientCancel_;
        const int clientHandle = clientToken.onCancel(cancelNow);
        int callerHandle = 0;
        if (options.cancel) callerHandle = options.cancel->onCancel(cancelNow);

        // Registering with a token already cancelled aborts the reply at once, and then there may
        // be nothing left to wait for.
        if (!op->finished) co_await qCoro(p, &PendingRequest::done);

        // A caller's token can serve many requests and would otherwise gather one dead callback
        // per hop.
        clientToken.removeCallback(clientHandle);
        if (options.cancel) options.cancel->removeCallback(callerHandle);

        // The reply may already be gone with its manager when the client was destroyed.
        QNetworkReply::NetworkError netError = QNetworkReply::OperationCanceledError;
        QString errorText;
        QByteArray contentType;
        QList<QPair<QByteArray, QByteArray>> headers;
        if (op->reply) {
            netError = op->reply->error();
            errorText = op->reply->errorString();
            contentType = op->reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
            for (const auto& pair : op->reply->rawHeaderPairs()) headers.append(pair);
            // The reply stays alive until control returns to the event loop, so the tests of
            // op->reply below still tell a reply that ended from one that went with its manager.
            op->reply->deleteLater();
        }
        const int status = op->reply ? op->response.status : 0;

        if (op->abortedAs || (!op->reply && !op->abortedAs)) {
            // No recorded reason here means the reply vanished with its manager, which counts as a
            // cancel.
            const HttpError::Kind kind = op->abortedAs.value_or(HttpError::Kind::Cancel);
            QString message;
            switch (kind) {
            case HttpError::Kind::ConnectionTimeout:
                message = QStringLiteral("La conexión con el servidor tardó más de %1 s y se canceló.")
                              .arg(seconds(op->timeouts.connectMs));
                break;
            case HttpError::Kind::SendTimeout:
                message = QStringLiteral("El envío de datos al servidor se detuvo más de %1 s y se canceló.")
                              .arg(seconds(op->timeouts.sendMs));
                break;
            case HttpError::Kind::ReceiveTimeout:
                message = QStringLiteral("El servidor tardó más de %1 s en responder y se canceló la espera.")
                              .arg(seconds(op->timeouts.receiveMs));
                break;
            case HttpError::Kind::Unknown:
                message = QStringLiteral("La respuesta del servidor supera los %1 bytes permitidos.").arg(op->maxBytes);
                break;
            default:
                message = QStringLiteral("Solicitud cancelada.");
                break;
            }
            if (op->sink) op->sink->cancelWriting();
            HttpError e(kind, message, url);
            // The receive time-out runs only once the request is out (or its reply began).
            e.requestSent = op->wentOut || kind == HttpError::Kind::ReceiveTimeout;
            throw e;
        }

        // A connection lost in the middle of a body can still carry status 200. The network error
        // is tested as well, so that a cut-off body does not pass for a whole reply.
        if (isNetworkLayerError(netError) || status == 0) {
            if (op->sink) op->sink->cancelWriting();
            HttpError::Kind kind = HttpError::Kind::ConnectionError;
            // Every failed TLS handshake is reported as this kind, whatever made it fail.
            if (isCertificateError(netError)) kind = HttpError::Kind::BadCertificate;
            else if (!isNetworkLayerError(netError) && netError != QNetworkReply::NoError) kind = HttpError::Kind::Unknown;
            HttpError e(kind,
                        kind == HttpError::Kind::BadCertificate
                            ? QStringLiteral("HttpError: certificate verify failed (handshake) for ") + url.host()
                            : QStringLiteral("HttpError: connection error with ") + url.host(),
                        url);
            e.cause = errorText;
            // Lets a caller tell a request that was not seen to leave from one the server may have
            // carried out.
            e.requestSent = op->wentOut;
            throw e;
        }

        const bool isRedirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        const QByteArray location = findHeader(headers, "Location");
        // Only GET and HEAD are followed. For other methods a redirect goes on as a plain status,
        // which the default check refuses as BadResponse.
        if (isRedirect && options.followRedirects && !location.isEmpty() &&
            (method == QLatin1String("GET") || method == QLatin1String("HEAD"))) {
            // Drops this hop's temporary file; the next pass opens a new one for the same path.
            if (op->sink) op->sink->cancelWriting();
            // Counted before the test, so with maxRedirects 5 the sixth redirect throws.
            if (++redirects > options.maxRedirects) {
                HttpError e(HttpError::Kind::Unknown, QStringLiteral("Demasiadas redirecciones."), url);
                e.status = 0;
                e.cause = QStringLiteral("Redirect limit exceeded");
                throw e;
            }
            // A relative Location is resolved against the current hop's address, so "/b" keeps its
            // scheme and host.
            const QUrl next = url.resolved(QUrl::fromEncoded(location));
            // An address reached over TLS is never followed to plain http: what comes back
            // could be replaced on its way.
            if (url.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https")) {
                HttpError e(HttpError::Kind::Unknown,
                            QStringLiteral("Se rechazó una redirección de HTTPS a una dirección sin HTTPS: ") +
                                next.toString(QUrl::RemoveUserInfo),
                            url);
                e.cause = QStringLiteral("Redirect from https to ") + next.scheme();
                throw e;
            }
            // Credentials belong to the first address's server; never forward them elsewhere.
            if (origin(next) != origin(firstUrl)) {
                for (const QByteArray& secret : {QByteArray("Authorization"), QByteArray("X-Tenant"), QByteArray("Cookie")}) {
                    // Runs backwards so that a removal does not shift the indexes still to come.
                    // The headers leave the options themselves, so they stay off on later hops,
                    // even one back to the first server.
                    for (int i = int(options.headers.size()) - 1; i >= 0; --i)
                        if (sameName(options.headers[i].first, secret)) options.headers.removeAt(i);
                }
            }
            url = next;
            continue;
        }

        HttpResponse response;
        response.status = status;
        response.contentType = contentType;
        response.headers = headers;
        response.url = url;
        response.raw = op->buffer;
        // With decodeJson off an accepted reply fills only raw. A refused one is decoded all the
        // same, so that the error carries a readable body.
        if (!options.decodeJson && op->accept(status)) {
            // The caller reads the body itself.
        } else if (op->buffer.size() >= kWorkerDecodeBytes && isJsonType(contentType)) {
            // A large reply (a page of thousands of products) is parsed on a worker thread,
            // so that the window keeps painting meanwhile; the same parser, the same result.
            QFuture<Json> decoding =
                QtConcurrent::run([bytes = op->buffer, contentType] { return decodeBody(bytes, contentType); });
            // No member of the client is used after this wait, so self needs no further test.
            co_await decoding;
            // Moves the parsed tree out of the future instead of copying it.
            response.data = decoding.takeResult();
        } else {
            // After a download to a file the buffer is empty, so data is null.
            response.data = decodeBody(op->buffer, contentType);
        }

        if (!op->accept(status)) {
            if (op->sink) op->sink->cancelWriting();
            HttpError e(HttpError::Kind::BadResponse,
                        QStringLiteral("El servidor respondió con el estado HTTP %1.").arg(status), url);
            e.status = status;
            // fieldErrorMessage() reads a 422's field messages from this body.
            e.body = response.data;
            e.cause = errorText;
            throw e;
        }
        if (op->sink) {
            // After a failed write commit() is not tried, and the QSaveFile discards its temporary
            // file when it is destroyed.
            if (op->sinkFailed || !op->sink->commit()) {
                HttpError e(HttpError::Kind::Unknown, QStringLiteral("No se pudo escribir el archivo ") + sinkPath, url);
                e.cause = op->sink->errorString();
                throw e;
            }
        }
        co_return response;
    }
}

namespace {
RequestOptions optionsFor(const char* method, const QString& path) {
    RequestOptions o;
    o.method = QString::fromLatin1(method);
    o.path = path;
    return o;
}
RequestOptions withJson(const char* method, const QString& path, std::optional<Json> body) {
    RequestOptions o = optionsFor(method, path);
    // No value sends no body, while a Json null is sent as the text "null".
    o.json = std::move(body);
    return o;
}
RequestOptions withQuery(const char* method, const QString& path, QueryItems query) {
    RequestOptions o = optionsFor(method, path);
    o.query = std::move(query);
    return o;
}
}  // namespace

QCoro::Task<HttpResponse> HttpClient::get(const QString& path, QueryItems query) {
    // The verb methods are plain functions that hand back the task of request(); the options hold
    // their own path and arguments, so the caller's references need not live on.
    return request(withQuery("GET", path, std::move(query)));
}

QCoro::Task<HttpResponse> HttpClient::post(const QString& path, std::optional<Json> body) {
    return request(withJson("POST", path, std::move(body)));
}

QCoro::Task<HttpResponse> HttpClient::postForm(const QString& path, MultipartForm form) {
    RequestOptions o = optionsFor("POST", path);
    // Held by shared pointer, so copies of the options share the form and its file bytes.
    o.form = std::make_shared<MultipartForm>(std::move(form));
    return request(std::move(o));
}

QCoro::Task<HttpResponse> HttpClient::put(const QString& path, std::optional<Json> body) {
    return request(withJson("PUT", path, std::move(body)));
}

QCoro::Task<HttpResponse> HttpClient::patch(const QString& path, std::optional<Json> body) {
    return request(withJson("PATCH", path, std::move(body)));
}

QCoro::Task<HttpResponse> HttpClient::del(const QString& path, QueryItems query) {
    return request(withQuery("DELETE", path, std::move(query)));
}

// Goes straight to run(), the only way to pass a file path. Default headers and interceptors apply
// here too, and url may be absolute or a path under the base address.
QCoro::Task<HttpResponse> HttpClient::download(const QString& url, const QString& filePath,
                                               std::function<void(qint64, qint64)> progress,
                                               std::optional<CancelToken> cancel, qint64 maxBodyBytes) {
    RequestOptions o;
    o.path = url;
    o.cancel = std::move(cancel);
    o.maxBodyBytes = maxBodyBytes;
    co_return co_await run(std::move(o), filePath, std::move(progress));
}

#include "http_client.moc"

#include "moc_http_client.cpp"
