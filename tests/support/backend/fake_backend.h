#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <source_location>
#include <stdexcept>
#include <vector>

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include "support/backend/http_message.h"
#include "support/backend/id_offset.h"

class QTcpSocket;

namespace vok::test {

using Handler = std::function<FakeResponse(const RecordedRequest&)>;

// A second handler for a method and path pattern that already has one, while the
// backend keeps one handler per route (see FakeBackend::setUniqueRoutes).
class DuplicateRouteError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A backend resource emulated with the usual conventions under "<prefix>/<name>":
// GET list (paged, `busqueda`/`q` search), GET "/:id", POST "/store",
// POST "/update/:id", DELETE "/:id", GET "/foraneas".
struct FakeResource {
    enum class Paging { Meta, TopLevel, BareList };
    QString name;
    std::vector<Json> rows;
    Paging paging = Paging::Meta;
    int perPage = 15;
    Json foraneas = Json::object();
    bool wrapSingleInData = true;  // GET "/:id" answers {"data": row}
    long long nextId = 1;

    FakeResource& seed(const Json& list);
    Json* find(long long id);
};

class FakeBackend : public QObject {
    Q_OBJECT
public:
    explicit FakeBackend(QObject* parent = nullptr);
    ~FakeBackend() override;

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool start(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const;  // "http://127.0.0.1:<port>"

    // Routes: method ("GET", …, or "*") and a path pattern whose ":name" segments
    // match one segment and whose trailing "*" matches the rest. The newest route
    // that matches answers; routes come before the resource emulation.
    void on(const QString& method, const QString& pattern, Handler handler,
            std::source_location where = std::source_location::current());
    void onJson(const QString& method, const QString& pattern, const Json& body, int status = 200,
                std::source_location where = std::source_location::current());
    // One handler per (method, pattern) from now on, ":name" segments alike whatever
    // their name: `on` for a route that has one throws DuplicateRouteError naming both
    // places, and the most specific route answers (a fixed segment before ":name"
    // before "*"), whatever the order of registration. The demo business runs so, so
    // that no module silently answers for another's path.
    void setUniqueRoutes(bool unique) { uniqueRoutes_ = unique; }
    // Puts `handler` in the place of the route's own (added when there is none): how a
    // test changes one answer of a backend that keeps one handler per route.
    void replace(const QString& method, const QString& pattern, Handler handler,
                 std::source_location where = std::source_location::current());
    void replaceJson(const QString& method, const QString& pattern, const Json& body, int status = 200,
                     std::source_location where = std::source_location::current());
    // The registered routes, "GET /api/ventas/:id", in registration order.
    QStringList routeList() const;
    // Per-route overrides for error tests; they also apply to emulated resources.
    void setDelay(const QString& method, const QString& pattern, int ms);
    void setStatus(const QString& method, const QString& pattern, int status, const Json& body = Json());
    void setNeverAnswer(const QString& method, const QString& pattern);
    void clearOverrides();

    // A backend that breaks down for outage tests: every request `affected` picks (every
    // request when it is empty) is answered, whatever its route, with a 500 and a JSON
    // error (ServerError), or with a 200 whose body is an HTML page (NotJson) or, with
    // a JSON content type, not JSON at all (BrokenJson), or with a list whose rows are no
    // records, numbers and a text (NonRecords). The bodiless kinds answer a request that
    // was handled as usual (a write is stored) with a 2xx that says nothing of it: a 204
    // without a body (NoBody), a 200 "OK" as text (OkText) or a 200 empty JSON list
    // (EmptyList). Markup answers as usual with kMarkup after every name, description,
    // note and address of a JSON reply. None puts the backend back.
    enum class Outage { None, ServerError, NotJson, BrokenJson, NonRecords, NoBody, OkText, EmptyList, Markup };
    // Bold text, a link and a picture from a host that answers nothing: what a label that
    // renders remote text as markup would show, follow or load.
    static constexpr const char* kMarkup = "<b>B</b><a href=\"http://127.0.0.1:9/x\">L</a><img src=\"http://127.0.0.1:9/i.png\">";
    void setOutage(Outage mode, std::function<bool(const RecordedRequest&)> affected = {});
    Outage outage() const { return outage_; }

    // Lookups served in small pages: with a cap, every paged JSON list a GET is answered
    // with (an emulated resource's or a handler's, whatever per page it was asked for or
    // chose) is served in pages of at most `cap` records, its meta telling the truth
    // (current_page, last_page, per_page, total). 0 serves the pages as they are built.
    void setPageCap(int cap) { pageCap_ = std::max(0, cap); }
    int pageCap() const { return pageCap_; }
    // Every id the backend gives is `offset` above its store's, and every request must
    // carry the ids as given: see IdOffset. 0 puts the store's ids back.
    void setIdOffset(qint64 offset) { idOffset_.offset = offset; }
    qint64 idOffset() const { return idOffset_.offset; }

    FakeResource& resource(const QString& name);
    void setApiPrefix(const QString& prefix) { apiPrefix_ = prefix; }
    // When set, emulated resources answer 401 without "Authorization: Bearer <token>".
    void setRequiredBearer(const QString& token) { requiredBearer_ = token; }

    const QList<RecordedRequest>& requests() const { return requests_; }
    RecordedRequest lastRequest() const;
    QList<RecordedRequest> requestsTo(const QString& method, const QString& path) const;
    // "GET /api/x?page=1": the method and target of each request, in order.
    QStringList requestTargets() const;
    void clearRequests() { requests_.clear(); }
    // Runs the event loop until `count` requests were recorded or the time is up.
    bool waitForRequests(int count, int timeoutMs = 5000);
    int openConnections() const;

    static bool matchPattern(const QString& pattern, const QString& path, QMap<QString, QString>* params);

signals:
    void requestReceived(const RecordedRequest& request);

private:
    struct Route {
        QString method, pattern;
        Handler handler;
        QString where;  // "file.cpp:line" of the registration
    };
    const Route* routeFor(const RecordedRequest& req, QMap<QString, QString>* params) const;
    struct Override {
        QString method, pattern;
        int delayMs = 0;
        int status = 0;
        Json body;
        bool neverAnswer = false;
    };
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    FakeResponse dispatch(RecordedRequest& req);
    FakeResponse answer(RecordedRequest& req);
    void capPage(const RecordedRequest& req, FakeResponse& response);
    std::optional<FakeResponse> emulate(const RecordedRequest& req);
    void send(QTcpSocket* socket, const FakeResponse& r);

    QTcpServer server_;
    std::vector<Route> routes_;
    // "METHOD shape" -> the first route of that shape: the demo business registers hundreds
    // of routes, and comparing each new one with every earlier one was quadratic.
    std::map<QString, std::size_t> firstOfShape_;
    std::vector<Override> overrides_;
    std::map<QString, FakeResource> resources_;
    QList<RecordedRequest> requests_;
    std::map<QTcpSocket*, QByteArray> buffers_;
    QString apiPrefix_ = QStringLiteral("/api");
    QString requiredBearer_;
    bool uniqueRoutes_ = false;
    int pageCap_ = 0;
    Outage outage_ = Outage::None;
    IdOffset idOffset_;
    std::function<bool(const RecordedRequest&)> outageAffects_;
};

// Rows from a JSON list; pages of `perPage`; meta as the backend writes it.
Json pagedReply(const std::vector<Json>& rows, int page, int perPage, FakeResource::Paging paging);

}  // namespace vok::test
