#pragma once

// The REST calls every record resource shares, on one client and one base path
// ("/actividades"): a list (paged or whole), one record, "/store", "/update/<id>" and
// DELETE "/<id>". Failures (an error status, a time-out, no connection, a read's reply of
// the wrong kind) are raised to the caller; nothing is caught here. A 2xx to a write is a
// stored write whatever its body; a write whose reply never came raises an HttpError with
// outcomeUnknown(), which the record form tells as maybe stored. A resource's own service
// (ActividadesService, DeduccionesService, …) keeps its method names and body rules and
// calls these.

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "core/json.h"

class RecordService {
public:
    // What a list's reply becomes: the family's paged reply (record_replies::pagina) or
    // a local list's rows (record_replies::listaLocal).
    // Accounting: record_replies::paginaContable; AccountingStrict: record_replies::mapaEstricto.
    enum class ListReply { Paged, Local, Accounting, AccountingStrict };

    // A resource served under two paths ("/periodos-contables", "/periodos_contables"): a
    // call answered 404 while the base path is not `altBase` is sent once more, the same
    // method, sub-path, query and body, on `altBase`; when that succeeds the object keeps
    // `altBase` for the rest of its life. The repeat's failure is the call's result, and
    // every other failure (no reply, another status, a 404 on `altBase`) passes on as is.
    struct UnderscoreFallback {
        QString altBase;
    };

    RecordService(HttpClient& client, QString basePath) : client_(&client), basePath_(std::move(basePath)) {}
    RecordService(HttpClient& client, QString basePath, UnderscoreFallback fallback)
        : client_(&client), basePath_(std::move(basePath)), altBase_(std::move(fallback.altBase)) {}

    // The query of a paged list: `searchKey` with the search trimmed (only when something
    // is left), then `page`, then the member's filters in their order.
    static QueryItems pageQuery(const QString& busqueda, int page, const QueryItems& filtros = {},
                                const QString& searchKey = QStringLiteral("q"));
    // The query of a list paged with a page size (the accounting lists, the customer
    // subscriptions and their plans): `page`, `per_page`, then `busqueda` trimmed when
    // something is left.
    static QueryItems accountingQuery(int page, int perPage, const QString& busqueda = {});

    // GET the base path with `query`, its reply shaped by `policy`.
    QCoro::Task<Json> listar(QueryItems query, ListReply policy) const;
    // GET "<base>/<id>": the reply, which must be an object, with text keys.
    QCoro::Task<Json> obtener(qint64 id) const;
    // POST "<base>/store" / "<base>/update/<id>" with the JSON body: the record the reply
    // holds (storedRecord). Only a refusal or a transport failure raises.
    QCoro::Task<Json> crear(Json body) const;
    QCoro::Task<Json> actualizar(qint64 id, Json body) const;
    // A 2xx write's reply as the record stored: the reply when it is an object (text keys),
    // else the empty object (an empty body, "OK", a list): stored all the same, without
    // the data to go on with.
    static Json storedRecord(const Json& reply);
    // DELETE "<base>/<id>"; the reply's body is not read.
    QCoro::Task<void> eliminar(qint64 id) const;
    // GET "<base>/foraneas", the lookups a form needs: the reply as it came, which the
    // member reads by its own rule.
    QCoro::Task<Json> foraneas() const;

    // Reads and saves that hand back the reply whatever its shape, for a member that reads it
    // by its own rule (the accounting members; a record that may come wrapped): a save's
    // reply may be text or null (its keys are text already: normalizeJson would only copy it).
    QCoro::Task<Json> obtenerRespuesta(qint64 id) const;
    QCoro::Task<Json> crearRespuesta(Json body) const;
    QCoro::Task<Json> actualizarRespuesta(qint64 id, Json body) const;

    const QString& basePath() const { return basePath_; }

private:
    enum class Verb { Get, Post, Delete };
    static QString idPath(qint64 id) { return QLatin1Char('/') + QString::number(id); }
    // One call on the base path plus `subPath`, with the fallback when there is one.
    QCoro::Task<HttpResponse> send(Verb verb, QString subPath, QueryItems query = {},
                                   std::optional<Json> body = std::nullopt) const;
    QCoro::Task<HttpResponse> sendOnce(Verb verb, QString path, QueryItems query, std::optional<Json> body) const;

    HttpClient* client_;
    // Changes only through the fallback.
    mutable QString basePath_;
    std::optional<QString> altBase_;
};

// A request body built key by key in the order the keys are added (the backend and the
// tests see that order).
class RecordBody {
public:
    RecordBody& set(const char* key, Json value) {
        body_[key] = std::move(value);
        return *this;
    }
    RecordBody& text(const char* key, const QString& value) { return set(key, value.toStdString()); }
    // JSON null for none.
    RecordBody& textOrNull(const char* key, const std::optional<QString>& value) {
        return set(key, value ? Json(value->toStdString()) : Json());
    }
    RecordBody& numberOrNull(const char* key, std::optional<double> value) {
        return set(key, value ? Json(*value) : Json());
    }
    // Left out for none.
    RecordBody& numberIfGiven(const char* key, std::optional<double> value) {
        return value ? set(key, *value) : *this;
    }
    RecordBody& flag(const char* key, bool value) { return set(key, value); }
    Json take() { return std::move(body_); }

private:
    Json body_ = Json::object();
};
