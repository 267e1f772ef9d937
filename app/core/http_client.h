#pragma once

// The one HTTP client of the application, over QNetworkAccessManager. Every service
// holds one and awaits its coroutines; failures are thrown as HttpError.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class QNetworkAccessManager;

// Why a request failed.
class HttpError : public std::exception {
public:
    enum class Kind {
        ConnectionTimeout,  // no connection within the connect time-out
        SendTimeout,        // the body could not be sent within the send time-out
        ReceiveTimeout,     // no (complete) reply within the receive time-out
        TransformTimeout,   // decoding the reply took too long
        BadCertificate,     // TLS validation failed
        BadResponse,        // a reply with a status outside the accepted ones
        Cancel,             // cancelled by the caller
        ConnectionError,    // refused, reset, host not found…
        Unknown,
    };

    HttpError(Kind kind, QString message, QUrl url = {});

    Kind kind = Kind::Unknown;
    int status = 0;     // HTTP status when a reply came, else 0
    Json body;          // decoded reply body: JSON when it parsed, else a JSON string; null when empty
    QString message;    // developer-facing description of the failure
    QString cause;      // the underlying cause (network error text), may be empty
    QUrl url;           // the request's address
    // Something of the request had gone out (its headers, part of its body) when it failed:
    // the backend may have received it. False when it never left (no connection).
    bool requestSent = false;

    bool hasResponse() const { return status != 0; }
    // The request went out and its reply never came (the receive or send time-out, the
    // connection lost after sending): a write may have been stored or not.
    bool outcomeUnknown() const {
        return requestSent && status == 0 &&
               (kind == Kind::ReceiveTimeout || kind == Kind::SendTimeout || kind == Kind::ConnectionError);
    }
    const char* what() const noexcept override;

private:
    mutable QByteArray what_;
};

// Multipart form body; fields keep the order in which they were added.
class MultipartForm {
public:
    struct Part {
        QString name;
        QByteArray data;
        QString fileName;     // empty for a text field
        QString contentType;  // empty for a text field and for a file part sent without one
    };
    MultipartForm& addField(const QString& name, const QString& value);
    MultipartForm& addFile(const QString& name, const QByteArray& bytes, const QString& fileName,
                           const QString& contentType = QStringLiteral("application/octet-stream"));
    // A file part that carries no Content-Type header of its own (the backend then goes by
    // the file name). addFile always sends one.
    MultipartForm& addFileWithoutContentType(const QString& name, const QByteArray& bytes, const QString& fileName);
    const std::vector<Part>& parts() const { return parts_; }
    bool isEmpty() const { return parts_.empty(); }

private:
    std::vector<Part> parts_;
};

// Cancels the requests it is handed to; copies share one state.
class CancelToken {
public:
    CancelToken();
    void cancel();
    bool isCancelled() const;
    // Called once when cancel() runs (or at once when it already ran). Returns a handle for removal.
    int onCancel(std::function<void()> callback);
    void removeCallback(int handle);

private:
    struct State;
    std::shared_ptr<State> state_;
};

// In order; values are plain text, encoded when sent. A null value (QString()) sends the
// bare key ("empleado_id", no "="); an empty one "key=" (see queryText).
using QueryItems = QList<QPair<QString, QString>>;
// The value as one that always sends "key=value", "key=" when empty, never the bare key.
inline QString queryText(const QString& value) { return value.isNull() ? QString(QLatin1String("")) : value; }

struct RequestOptions {
    QString method = QStringLiteral("GET");
    QString path;  // relative to the base address, or absolute "http(s)://…"
    QueryItems query;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<Json> json;               // sent as application/json
    std::shared_ptr<MultipartForm> form;    // sent as multipart/form-data
    std::optional<QByteArray> rawBody;      // sent as is, with the Content-Type header given by the caller
    std::function<bool(int status)> validateStatus;  // default: 2xx
    bool followRedirects = true;  // GET and HEAD only; never from https to plain http
    int maxRedirects = 5;
    std::optional<CancelToken> cancel;
    // false: an accepted reply's body is left in `raw` only (the caller reads it its own
    // way, e.g. a large export); refusals are still decoded for their message.
    bool decodeJson = true;
    // Above 0: a body longer than this is not read to its end; the request fails as soon
    // as the limit is passed.
    qint64 maxBodyBytes = 0;

    QByteArray header(const QByteArray& name) const;  // case-insensitive; empty when absent
    bool hasHeader(const QByteArray& name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);  // replaces, case-insensitive
};

struct HttpResponse {
    int status = 0;
    Json data;           // decoded JSON when the content type is JSON and the body parses; else the text as a JSON string
    QByteArray raw;      // the body's bytes
    QByteArray contentType;
    QUrl url;            // final address after redirects
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const;
};

// Runs on every request before it is sent, in the order added.
class RequestInterceptor {
public:
    virtual ~RequestInterceptor() = default;
    virtual QCoro::Task<void> onRequest(RequestOptions& options) = 0;
};

class HttpClient : public QObject {
    Q_OBJECT
public:
    struct Timeouts {
        int connectMs = 12000;
        int sendMs = 12000;
        int receiveMs = 25000;
    };

    explicit HttpClient(QString baseUrl, QObject* parent = nullptr);
    ~HttpClient() override;

    const QString& baseUrl() const { return baseUrl_; }
    void setTimeouts(Timeouts t) { timeouts_ = t; }
    Timeouts timeouts() const { return timeouts_; }
    void addInterceptor(std::shared_ptr<RequestInterceptor> interceptor);
    void setDefaultHeader(const QByteArray& name, const QByteArray& value);
    void setSslConfiguration(const QSslConfiguration& config);
    // A configuration still being prepared: the first https request waits for it; an empty
    // result leaves the default one.
    void setSslConfiguration(QFuture<std::optional<QSslConfiguration>> pending);

    QCoro::Task<HttpResponse> request(RequestOptions options);

    QCoro::Task<HttpResponse> get(const QString& path, QueryItems query = {});
    QCoro::Task<HttpResponse> post(const QString& path, std::optional<Json> body = std::nullopt);
    QCoro::Task<HttpResponse> postForm(const QString& path, MultipartForm form);
    QCoro::Task<HttpResponse> put(const QString& path, std::optional<Json> body = std::nullopt);
    QCoro::Task<HttpResponse> patch(const QString& path, std::optional<Json> body = std::nullopt);
    QCoro::Task<HttpResponse> del(const QString& path, QueryItems query = {});

    // Streams the reply body into a file; progress(received, total) with total -1 when unknown.
    // Above 0, `maxBodyBytes` stops a longer body (RequestOptions::maxBodyBytes).
    QCoro::Task<HttpResponse> download(const QString& url, const QString& filePath,
                                       std::function<void(qint64, qint64)> progress = {},
                                       std::optional<CancelToken> cancel = std::nullopt, qint64 maxBodyBytes = 0);

    // Cancels every request in flight on this client (they fail with Kind::Cancel).
    void cancelAll();

    // Cancels every client's requests and stops their network threads; from then on a
    // request fails with Kind::Cancel. Runs by itself as the application object goes:
    // a request in flight at quit leaves its coroutine, and the client it holds, alive,
    // and a network thread still running after the application object has gone crashes
    // the exit when it next delivers an event.
    static void closeAllForExit();

    // The address a request goes to: absolute paths as they are, others joined to the base.
    QUrl resolve(const QString& path, const QueryItems& query = {}) const;

private:
    void closeNetwork();
    // The whole exchange: interceptors, redirects, decoding; a file path streams the body.
    QCoro::Task<HttpResponse> run(RequestOptions options, QString sinkPath,
                                  std::function<void(qint64, qint64)> progress);

    QString baseUrl_;
    Timeouts timeouts_;
    std::vector<std::shared_ptr<RequestInterceptor>> interceptors_;
    QList<QPair<QByteArray, QByteArray>> defaultHeaders_;
    QNetworkAccessManager* nam_;
    std::optional<QSslConfiguration> ssl_;
    QFuture<std::optional<QSslConfiguration>> sslPending_;
    CancelToken clientCancel_;
};
