/*
 * An HTTP server on the local host that answers from registered routes, or from in-memory tables
 * when no route fits, and records the requests it could parse. onReadyRead() cuts requests out of
 * a connection's buffer and gives each to dispatch(), which takes the reply from answer() and then
 * applies the page cap, overrides, outage and id shift in that order. Replies are sent at once,
 * after a delay or not at all. Everything runs on the event loop of the owning thread, so a test
 * must let that loop run.
 */
#include "support/backend/fake_backend.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace vok::test {

namespace {

// Appends the markup to every text that names or describes a record, at any depth.
void withMarkup(Json& node) {
    if (node.is_array()) {
        for (Json& v : node) withMarkup(v);
        return;
    }
    if (!node.is_object()) return;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& k = it.key();
        const auto endsWith = [&k](const char* e) {
            const std::string end(e);
            return k.size() >= end.size() && k.compare(k.size() - end.size(), end.size(), end) == 0;
        };
        if (it.value().is_string() && !it.value().get_ref<const std::string&>().empty() &&
            (endsWith("nombre") || endsWith("name") || endsWith("descripcion") || endsWith("notas") ||
             endsWith("direccion") || endsWith("apellido") || endsWith("apellidos") || k == "razon_social" ||
             k == "titulo" || k == "observaciones" || k == "comentarios" || k == "concepto"))
            it.value() = it.value().get<std::string>() + vok::test::FakeBackend::kMarkup;
        else
            withMarkup(it.value());
    }
}

// "file.cpp:line": enough to find a registration, short enough for a message.
QString placeOf(const std::source_location& where) {
    const QString file = QString::fromUtf8(where.file_name());
    return file.mid(file.lastIndexOf(QLatin1Char('/')) + 1) + QLatin1Char(':') + QString::number(where.line());
}

// The method and the pattern with its ":name" segments made alike: "GET /a/:id" and
// "get /a/:venta" are one route.
QString routeKey(const QString& method, const QString& pattern) {
    QStringList seg = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString& s : seg)
        if (s.startsWith(QLatin1Char(':'))) s = QStringLiteral(":");
    return method.toUpper() + QLatin1Char(' ') + seg.join(QLatin1Char('/'));
}

// Orders two patterns that match the same path: fixed segments beat ":name", which
// beats "*", from the first segment on; a longer pattern beats its own prefix "*".
bool moreSpecific(const QString& a, const QString& b) {
    const QStringList x = a.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList y = b.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    auto rank = [](const QString& s) { return s == QLatin1String("*") ? 0 : s.startsWith(QLatin1Char(':')) ? 1 : 2; };
    for (int i = 0; i < std::min(x.size(), y.size()); ++i)
        if (rank(x[i]) != rank(y[i])) return rank(x[i]) > rank(y[i]);
    return x.size() > y.size();
}

bool methodMatches(const QString& routeMethod, const QString& method) {
    return routeMethod == QLatin1String("*") || routeMethod.compare(method, Qt::CaseInsensitive) == 0;
}

// Accepts the id as a number or a numeric text. A row without a usable id gives -1, and a text
// that is no number gives 0.
long long idOf(const Json& row) {
    if (!row.is_object() || !row.contains("id")) return -1;
    const Json& id = row["id"];
    if (id.is_number_integer()) return id.get<long long>();
    if (id.is_string()) return QString::fromStdString(id.get<std::string>()).toLongLong();
    return -1;
}

// Looks only at the row's own text fields and ignores case; numbers and nested objects never
// match. An empty needle matches every row.
bool rowContains(const Json& row, const QString& needle) {
    if (needle.isEmpty()) return true;
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (it->is_string() && QString::fromStdString(it->get<std::string>()).contains(needle, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Whether a page's meta (`last_page`…) is under "meta" rather than beside its rows.
bool pageMetaApart(const Json& body) {
    return body.contains("meta") && body["meta"].is_object() && body["meta"].contains("last_page");
}

// The body of a JSON reply that is a page of a list: an object with its rows under
// "data" and a `last_page` in its "meta" or beside them; discarded for any other reply.
Json pagedBodyOf(const FakeResponse& response) {
    // The search in the raw bytes is a cheap way to skip parsing replies that can't be a page.
    if (!response.contentType.startsWith("application/json") || !response.body.contains("last_page"))
        return Json(Json::value_t::discarded);
    // With exceptions switched off, broken JSON gives a discarded value, which fails the object
    // test below.
    Json body = Json::parse(response.body.toStdString(), nullptr, false);
    if (!body.is_object() || !body.contains("data") || !body["data"].is_array()) return Json(Json::value_t::discarded);
    if (!pageMetaApart(body) && !body.contains("last_page")) return Json(Json::value_t::discarded);
    return body;
}

// A page number of a reply's meta, given as a number or a numeric text; 0 when absent.
long long pageNumberIn(const Json& meta, const char* key) {
    if (!meta.contains(key)) return 0;
    const Json& v = meta[key];
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number()) return static_cast<long long>(v.get<double>());
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toLongLong();
    return 0;
}

// Request fields as a JSON object: the JSON body, or the text parts of a form.
Json fieldsOf(const RecordedRequest& req) {
    if (req.json && req.json->is_object()) return *req.json;
    Json out = Json::object();
    for (const auto& p : req.parts) {
        if (p.isFile()) out[p.name.toStdString()] = p.fileName.toStdString();
        else out[p.name.toStdString()] = p.text().toStdString();
    }
    return out;
}
}  // namespace

// Replaces all rows; anything but an array leaves the resource empty. nextId only ever goes up:
// seeding ids 3 and 7 into a new resource makes the next one at least 8, and reseeding with lower
// ids doesn't bring it down.
FakeResource& FakeResource::seed(const Json& list) {
    rows.clear();
    if (list.is_array())
        for (const auto& r : list) rows.push_back(r);
    for (const auto& r : rows) nextId = std::max(nextId, idOf(r) + 1);
    return *this;
}

// The pointer leads into rows, so don't keep it across an insertion or removal.
Json* FakeResource::find(long long id) {
    for (auto& r : rows)
        if (idOf(r) == id) return &r;
    return nullptr;
}

// Cuts one page out of the rows and describes it either under "meta" or beside "data". BareList
// ignores page and size and returns every row as a plain array.
Json pagedReply(const std::vector<Json>& rows, int page, int perPage, FakeResource::Paging paging) {
    if (paging == FakeResource::Paging::BareList) {
        Json list = Json::array();
        for (const auto& r : rows) list.push_back(r);
        return list;
    }
    perPage = std::max(1, perPage);
    const int total = static_cast<int>(rows.size());
    // Rounds up: 45 rows in pages of 20 give (45 + 19) / 20 = 3. No rows still make one empty
    // page, never zero pages.
    const int lastPage = std::max(1, (total + perPage - 1) / perPage);
    // A page past the end gives the last one: page 9 of those 45 rows is served as page 3, with
    // rows 40 to 44 counted from 0.
    page = std::clamp(page, 1, std::max(1, lastPage));
    Json data = Json::array();
    for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(rows[i]);
    Json meta = {{"current_page", page}, {"last_page", lastPage}, {"per_page", perPage}, {"total", total}};
    Json out = {{"data", data}};
    if (paging == FakeResource::Paging::Meta) out["meta"] = meta;
    else
        for (auto it = meta.begin(); it != meta.end(); ++it) out[it.key()] = it.value();
    return out;
}

FakeBackend::FakeBackend(QObject* parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, &FakeBackend::onNewConnection);
}

FakeBackend::~FakeBackend() {
    for (auto& [socket, _] : buffers_) {
        // abort() can emit disconnected, whose handler erases from buffers_ and would break this
        // loop, so the connection to this object is cut first.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    buffers_.clear();
}

// Qt picks a free port when it is given 0, and port() then tells which one.
bool FakeBackend::start(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }
quint16 FakeBackend::port() const { return server_.serverPort(); }
QString FakeBackend::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

void FakeBackend::on(const QString& method, const QString& pattern, Handler handler, std::source_location where) {
    const QString key = routeKey(method, pattern);
    // firstOfShape_ maps a route's shape to its index in routes_. An index survives the growth of
    // the list, where a pointer would not.
    const auto first = firstOfShape_.find(key);
    // With uniqueRoutes_ set, a second route of the same shape throws before anything is added,
    // and the message names both places. Otherwise the new route is appended and wins, because
    // routeFor() searches from the back.
    if (uniqueRoutes_ && first != firstOfShape_.end())
        throw DuplicateRouteError(QStringLiteral("%1 %2 is registered twice: at %3 and at %4")
                                      .arg(method, pattern, routes_[first->second].where, placeOf(where))
                                      .toStdString());
    if (first == firstOfShape_.end()) firstOfShape_.emplace(key, routes_.size());
    routes_.push_back({method, pattern, std::move(handler), placeOf(where)});
}

void FakeBackend::onJson(const QString& method, const QString& pattern, const Json& body, int status,
                         std::source_location where) {
    // The body is captured by value, so each call gets the same reply whatever the caller does
    // with its own object afterwards.
    on(method, pattern, [body, status](const RecordedRequest&) { return FakeResponse::json(body, status); }, where);
}

// Overwrites the first route of this shape in its slot, which keeps the stored indexes valid and
// never throws. Without such a route it registers one as on() does.
void FakeBackend::replace(const QString& method, const QString& pattern, Handler handler, std::source_location where) {
    const QString key = routeKey(method, pattern);
    if (const auto first = firstOfShape_.find(key); first != firstOfShape_.end()) {
        routes_[first->second] = {method, pattern, std::move(handler), placeOf(where)};
        return;
    }
    firstOfShape_.emplace(key, routes_.size());
    routes_.push_back({method, pattern, std::move(handler), placeOf(where)});
}

void FakeBackend::replaceJson(const QString& method, const QString& pattern, const Json& body, int status,
                              std::source_location where) {
    replace(method, pattern, [body, status](const RecordedRequest&) { return FakeResponse::json(body, status); }, where);
}

QStringList FakeBackend::routeList() const {
    QStringList out;
    for (const Route& r : routes_) out << r.method + QLatin1Char(' ') + r.pattern;
    return out;
}

// Two modes: without uniqueRoutes_ the latest registration that matches wins, however general it
// is; with it, the most specific match wins regardless of order. params is written only for a
// chosen route and must not be null.
const FakeBackend::Route* FakeBackend::routeFor(const RecordedRequest& req, QMap<QString, QString>* params) const {
    const Route* best = nullptr;
    for (auto r = routes_.rbegin(); r != routes_.rend(); ++r) {
        QMap<QString, QString> found;
        if (!methodMatches(r->method, req.method) || !matchPattern(r->pattern, req.path, &found)) continue;
        if (!uniqueRoutes_) {
            *params = found;
            return &*r;
        }
        // On a tie the earlier find stays, which is the later registration since the search runs
        // backwards, for example between "*" and "GET" on one pattern.
        if (!best || moreSpecific(r->pattern, best->pattern)) {
            best = &*r;
            *params = found;
        }
    }
    return best;
}

void FakeBackend::setDelay(const QString& method, const QString& pattern, int ms) {
    // In an override, a delay or status of 0 means "leave as it is", so each of these setters
    // changes just one side of the reply.
    overrides_.push_back({method, pattern, ms, 0, Json(), false});
}

void FakeBackend::setStatus(const QString& method, const QString& pattern, int status, const Json& body) {
    overrides_.push_back({method, pattern, 0, status, body, false});
}

void FakeBackend::setNeverAnswer(const QString& method, const QString& pattern) {
    overrides_.push_back({method, pattern, 0, 0, Json(), true});
}

void FakeBackend::clearOverrides() { overrides_.clear(); }

void FakeBackend::setOutage(Outage mode, std::function<bool(const RecordedRequest&)> affected) {
    outage_ = mode;
    // An empty filter makes the outage hit every request. Ending the outage also drops the filter,
    // so it can't carry over into the next one.
    outageAffects_ = mode == Outage::None ? nullptr : std::move(affected);
}

FakeResource& FakeBackend::resource(const QString& name) {
    // Creates the resource on first use, and from then on emulate() answers for its paths.
    auto& r = resources_[name];
    r.name = name;
    return r;
}

RecordedRequest FakeBackend::lastRequest() const { return requests_.isEmpty() ? RecordedRequest{} : requests_.last(); }

QStringList FakeBackend::requestTargets() const {
    QStringList out;
    for (const auto& r : requests_) out << r.method + QLatin1Char(' ') + r.target;
    return out;
}

QList<RecordedRequest> FakeBackend::requestsTo(const QString& method, const QString& path) const {
    QList<RecordedRequest> out;
    for (const auto& r : requests_)
        if (methodMatches(method, r.method) && r.path == path) out << r;
    return out;
}

// Counts all requests recorded so far, not only those that arrive during the wait, and returns
// false on timeout.
bool FakeBackend::waitForRequests(int count, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (requests_.size() < count && timer.elapsed() < timeoutMs) {
        // The server lives in this thread and handles nothing while the thread is blocked, so the
        // wait runs the event loop in slices of 10 ms.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return requests_.size() >= count;
}

int FakeBackend::openConnections() const { return static_cast<int>(buffers_.size()); }

bool FakeBackend::matchPattern(const QString& pattern, const QString& path, QMap<QString, QString>* params) {
    const QStringList p = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList s = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QMap<QString, QString> found;
    for (int i = 0; i < p.size(); ++i) {
        if (p[i] == QLatin1String("*")) {
            found[QStringLiteral("*")] = s.mid(i).join(QLatin1Char('/'));
            if (params) *params = found;
            return true;
        }
        if (i >= s.size()) return false;
        if (p[i].startsWith(QLatin1Char(':'))) found[p[i].mid(1)] = s[i];
        else if (p[i] != s[i]) return false;
    }
    // The loop covers only the pattern's segments, so a longer path such as "/a/7/x" has to be
    // turned down here.
    if (p.size() != s.size()) return false;
    if (params) *params = found;
    return true;
}

void FakeBackend::onNewConnection() {
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The entry has to exist before the first data arrives, since onReadyRead() ignores
        // sockets it doesn't find here.
        buffers_[socket] = {};
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.erase(socket);
            socket->deleteLater();
        });
    }
}

void FakeBackend::onReadyRead(QTcpSocket* socket) {
    auto it = buffers_.find(socket);
    if (it == buffers_.end()) return;
    // A request may arrive in several pieces, and one piece may hold several requests. The parser
    // lives only for this call, so the socket's buffer is what carries unfinished input over to
    // the next one.
    it->second += socket->readAll();
    HttpRequestParser parser;
    for (;;) {
        RecordedRequest req;
        const auto state = parser.feed(it->second, req);
        if (state == HttpRequestParser::State::NeedMore) return;
        if (state == HttpRequestParser::State::Bad) {
            send(socket, FakeResponse::text("bad request", 400));
            socket->disconnectFromHost();
            return;
        }
        // lower() works on the request before dispatch() and raise() on the JSON reply at its end,
        // so handlers and tables in between see neither shift.
        req.idFaults = idOffset_.lower(req);
        FakeResponse response = dispatch(req);
        req.status = response.status;
        // Recorded after dispatch(), so the entry already holds the status, the route's parameters
        // and the page numbers of the reply.
        requests_.append(req);
        emit requestReceived(req);
        if (response.neverAnswer) continue;
        if (response.delayMs > 0) {
            // The client may hang up during the delay, and the socket is then deleted; the guard
            // turns null instead of dangling.
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(response.delayMs, this, [this, guard, response] {
                if (guard && guard->state() == QAbstractSocket::ConnectedState) send(guard, response);
            });
        } else {
            send(socket, response);
        }
        // Sending or a listener may have closed the connection, which erases its entry, so the old
        // iterator can't be used again.
        it = buffers_.find(socket);
        if (it == buffers_.end()) return;
    }
}

void FakeBackend::send(QTcpSocket* socket, const FakeResponse& r) { socket->write(serializeResponse(r)); }

// The handler's (or the emulation's) reply; the matched route's named segments go into
// the request.
FakeResponse FakeBackend::answer(RecordedRequest& req) {
    QMap<QString, QString> params;
    if (const Route* r = routeFor(req, &params)) {
        req.params = params;
        return r->handler(req);
    }
    if (auto emulated = emulate(req)) return *emulated;
    return FakeResponse::json({{"message", "Ruta no encontrada"}}, 404);
}

// Reads every page of the list the handler builds (in its own page size), then serves
// the page asked for out of them in pages of the cap; the reply's other keys stay.
void FakeBackend::capPage(const RecordedRequest& req, FakeResponse& response) {
    // Only successful GET replies are cut, and a cap of 0 turns the feature off.
    if (pageCap_ <= 0 || req.method != QLatin1String("GET") || response.status >= 300) return;
    Json first = pagedBodyOf(response);
    if (first.is_discarded()) return;
    const bool inMeta = pageMetaApart(first);
    const Json& meta = inMeta ? first["meta"] : first;
    const long long builtLast = pageNumberIn(meta, "last_page");
    const long long builtPerPage = pageNumberIn(meta, "per_page");
    // Pages the handler already keeps within the cap, or a whole list that fits in one, are
    // served as they are; a page past the handler's last (page 2 of a list it built in
    // one) is not.
    const long long builtTotal = meta.contains("total") ? pageNumberIn(meta, "total") : -1;
    const bool fits = first["data"].size() <= std::size_t(pageCap_);
    // builtTotal is -1 when the reply states no total. The requested page then decides, and only
    // page 1 or no page at all counts as fitting.
    if (fits && ((builtPerPage > 0 && builtPerPage <= pageCap_) ||
                 (builtLast <= 1 && (builtTotal >= 0 ? builtTotal <= pageCap_
                                                      : req.queryValue(QStringLiteral("page")).toInt() <= 1))))
        return;

    std::vector<Json> rows;
    for (long long page = 1; page <= std::min<long long>(builtLast, 1000); ++page) {
        // Calls the handler again for each further page, so one client request can run it many
        // times; a handler that counts its calls will notice. These inner requests go to answer()
        // directly and are neither recorded nor subject to overrides or outages.
        RecordedRequest pageReq = req;
        pageReq.query.removeAllQueryItems(QStringLiteral("page"));
        pageReq.query.addQueryItem(QStringLiteral("page"), QString::number(page));
        pageReq.rawQuery = pageReq.query.toString(QUrl::FullyEncoded);
        pageReq.target = req.path + QLatin1Char('?') + pageReq.rawQuery;
        // The page at hand is reused instead of being built twice.
        const Json built = page == pageNumberIn(meta, "current_page") ? first : pagedBodyOf(answer(pageReq));
        if (built.is_discarded()) return;  // a page the handler does not build: leave the reply as it is
        for (const Json& row : built["data"]) rows.push_back(row);
    }
    bool given = false;
    int perPage = req.queryValue(QStringLiteral("per_page")).toInt(&given);
    // A size within the cap is respected; a missing, invalid or larger one becomes the cap. With a
    // cap of 20, per_page=100 and page=2 over 45 rows give pages of 20 and a last page of 3.
    if (!given || perPage <= 0 || perPage > pageCap_) perPage = pageCap_;
    const int page = std::max(1, req.queryValue(QStringLiteral("page")).toInt());
    const Json capped = pagedReply(rows, page, perPage, inMeta ? FakeResource::Paging::Meta : FakeResource::Paging::TopLevel);
    Json out = first;
    out["data"] = capped["data"];
    Json& outMeta = inMeta ? out["meta"] : out;
    const Json& cappedMeta = inMeta ? capped["meta"] : capped;
    for (const char* key : {"current_page", "last_page", "per_page", "total"}) outMeta[key] = cappedMeta[key];
    // Index of the page's first row, counted from 0, while "from" and "to" count from 1: page 2 of
    // size 20 starts at 20 and reads 21 to 40. Both are updated only if the handler sent them, and
    // an empty page sets them to null.
    const long long from = (cappedMeta["current_page"].get<long long>() - 1) * perPage;
    if (outMeta.contains("from")) outMeta["from"] = capped["data"].empty() ? Json() : Json(from + 1);
    if (outMeta.contains("to")) outMeta["to"] = capped["data"].empty() ? Json() : Json(from + static_cast<long long>(capped["data"].size()));
    response.body = QByteArray::fromStdString(out.dump());
}

FakeResponse FakeBackend::dispatch(RecordedRequest& req) {
    // The handler runs even if an override or outage replaces its reply afterwards, so its
    // effects, such as a stored row, remain.
    std::optional<FakeResponse> response = answer(req);
    capPage(req, *response);

    // All matching overrides apply, not just one, so a delay and a status set separately for a
    // path add up.
    for (auto o = overrides_.rbegin(); o != overrides_.rend(); ++o) {
        if (!methodMatches(o->method, req.method) || !matchPattern(o->pattern, req.path, nullptr)) continue;
        if (o->neverAnswer) response->neverAnswer = true;
        if (o->delayMs > 0) response->delayMs = o->delayMs;
        if (o->status > 0) {
            response->status = o->status;
            // A null body means a reply without content. Clearing the type as well keeps the JSON
            // steps below from touching it.
            if (o->body.is_null()) {
                response->body.clear();
                response->contentType.clear();
            } else {
                response->body = QByteArray::fromStdString(o->body.dump());
                response->contentType = "application/json";
            }
        }
    }
    if (outage_ != Outage::None && (!outageAffects_ || outageAffects_(req))) {
        // The cases below put a new response in place of the old one, which would lose a delay set
        // by an override.
        const int delay = response->delayMs;
        switch (outage_) {
        case Outage::ServerError:
            response = FakeResponse::json({{"message", "Error interno del servidor"}}, 500);
            break;
        case Outage::NotJson:
            response = FakeResponse::text("<!DOCTYPE html><html><body><h1>Sitio en mantenimiento</h1></body></html>",
                                          200, "text/html; charset=UTF-8");
            break;
        case Outage::BrokenJson:
            // The type claims JSON but the body isn't, so a client that trusts the header fails in
            // its parser.
            response = FakeResponse::text("<html>Bad Gateway</html>", 200, "application/json");
            break;
        case Outage::NonRecords:
            // Valid JSON, but its elements are not objects, which tests code that expects records
            // in a list.
            response = FakeResponse::json(Json::array({1, "dos", 3}));
            break;
        // A refusal stays one: only what the backend took is answered without a word.
        case Outage::NoBody:
            if (response->status < 300) response = FakeResponse::empty(204);
            break;
        case Outage::OkText:
            if (response->status < 300) response = FakeResponse::text("OK", 200);
            break;
        case Outage::EmptyList:
            if (response->status < 300) response = FakeResponse::json(Json::array());
            break;
        case Outage::Markup:
            if (response->contentType.startsWith("application/json")) {
                Json body = Json::parse(response->body.toStdString(), nullptr, false);
                if (!body.is_discarded()) {
                    withMarkup(body);
                    response->body = QByteArray::fromStdString(body.dump());
                }
            }
            break;
        case Outage::None: break;
        }
        response->delayMs = delay;
    }
    // Comes after the outage step, so the ids are raised in the reply that actually goes out.
    if (idOffset_.offset > 0 && response->contentType.startsWith("application/json")) {
        Json body = Json::parse(response->body.toStdString(), nullptr, false);
        if (!body.is_discarded()) {
            idOffset_.raise(body);
            response->body = QByteArray::fromStdString(body.dump());
        }
    }
    // Read from the finished reply, so the record shows the page the client really got. Missing or
    // zero numbers count as 1, and replies that are no page leave the fields untouched.
    if (const Json body = pagedBodyOf(*response); !body.is_discarded()) {
        const Json& meta = pageMetaApart(body) ? body["meta"] : body;
        req.replyPage = std::max(1LL, pageNumberIn(meta, "current_page"));
        req.replyLastPage = std::max(1LL, pageNumberIn(meta, "last_page"));
    }
    return *response;
}

// Plays a small REST service over the seeded resources: list, lookup data, single record, store,
// update and delete. Returns nothing for paths or methods it doesn't cover, which answer() turns
// into 404.
std::optional<FakeResponse> FakeBackend::emulate(const RecordedRequest& req) {
    if (!req.path.startsWith(apiPrefix_ + QLatin1Char('/'))) return std::nullopt;
    const QString rest = req.path.mid(apiPrefix_.size() + 1);

    // The longest resource name that prefixes the path owns it ("catalogo/productos" before "catalogo").
    FakeResource* res = nullptr;
    QString tail;
    for (auto& [name, r] : resources_) {
        // The slash in the test keeps "ventas" from claiming "ventas2/5".
        if (rest == name || rest.startsWith(name + QLatin1Char('/'))) {
            if (!res || name.size() > res->name.size()) {
                res = &r;
                tail = rest.mid(name.size());
            }
        }
    }
    if (!res) return std::nullopt;

    // Checked only once a resource is found, so unknown paths give 404 rather than 401. Registered
    // routes never get here and have to check the header themselves.
    if (!requiredBearer_.isEmpty() && req.header("authorization") != ("Bearer " + requiredBearer_).toUtf8())
        return FakeResponse::json({{"message", "Unauthenticated."}}, 401);

    const QStringList seg = tail.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString& m = req.method;
    if (m == QLatin1String("GET") && seg.isEmpty()) {
        // "busqueda" wins whenever it is present, even if it is empty; "q" is read only without
        // it.
        const QString needle = req.hasQuery(QStringLiteral("busqueda")) ? req.queryValue(QStringLiteral("busqueda"))
                                                                         : req.queryValue(QStringLiteral("q"));
        std::vector<Json> rows;
        for (const auto& r : res->rows)
            if (rowContains(r, needle)) rows.push_back(r);
        bool ok = false;
        int perPage = req.queryValue(QStringLiteral("per_page")).toInt(&ok);
        if (!ok || perPage <= 0) perPage = res->perPage;
        const int page = std::max(1, req.queryValue(QStringLiteral("page")).toInt());
        return FakeResponse::json(pagedReply(rows, page, perPage, res->paging));
    }
    // Has to stay ahead of the single-record case, which would read "foraneas" as id 0.
    if (m == QLatin1String("GET") && seg.size() == 1 && seg[0] == QLatin1String("foraneas"))
        return FakeResponse::json(res->foraneas);
    if (m == QLatin1String("GET") && seg.size() == 1) {
        Json* row = res->find(seg[0].toLongLong());
        if (!row) return FakeResponse::json({{"message", "No encontrado"}}, 404);
        return FakeResponse::json(res->wrapSingleInData ? Json{{"data", *row}} : *row);
    }
    if (m == QLatin1String("POST") && seg.size() == 1 && seg[0] == QLatin1String("store")) {
        Json row = fieldsOf(req);
        // The id always comes from nextId, and one sent by the client is skipped, so new rows
        // can't collide with rows created before.
        Json created = {{"id", res->nextId++}};
        for (auto it = row.begin(); it != row.end(); ++it)
            if (it.key() != "id") created[it.key()] = it.value();
        res->rows.push_back(created);
        return FakeResponse::json({{"message", "Registro creado"}, {"data", created}}, 201);
    }
    if (m == QLatin1String("POST") && seg.size() == 2 && seg[0] == QLatin1String("update")) {
        Json* row = res->find(seg[1].toLongLong());
        if (!row) return FakeResponse::json({{"message", "No encontrado"}}, 404);
        // Merges the fields into the row: those not sent keep their values, and the id can't be
        // changed.
        Json fields = fieldsOf(req);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key() != "id") (*row)[it.key()] = it.value();
        return FakeResponse::json({{"message", "Registro actualizado"}, {"data", *row}});
    }
    if (m == QLatin1String("DELETE") && seg.size() == 1) {
        const long long id = seg[0].toLongLong();
        auto it = std::find_if(res->rows.begin(), res->rows.end(), [id](const Json& r) { return idOf(r) == id; });
        if (it == res->rows.end()) return FakeResponse::json({{"message", "No encontrado"}}, 404);
        // nextId stays as it is, so the id of a deleted row is not handed out again.
        res->rows.erase(it);
        return FakeResponse::json({{"message", "Registro eliminado"}});
    }
    return std::nullopt;
}

}  // namespace vok::test

// The meta-object code compiles in this file's unit, not in a unit of its own that
// parses the same JSON and Qt headers again.
#include "moc_fake_backend.cpp"
