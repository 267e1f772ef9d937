#pragma once

// The REST calls every record resource shares, on one client and one base path
// ("/actividades"): a list (paged or whole), one record, "/store", "/update/<id>" and
// DELETE "/<id>". Failures (an error status, a time-out, no connection, a reply of the
// wrong kind) are raised to the caller; nothing is caught here. A resource's own service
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
    enum class ListReply { Paged, Local };

    RecordService(HttpClient& client, QString basePath) : client_(&client), basePath_(std::move(basePath)) {}

    // The query of a paged list: `searchKey` with the search trimmed (only when something
    // is left), then `page`, then the member's filters in their order.
    static QueryItems pageQuery(const QString& busqueda, int page, const QueryItems& filtros = {},
                                const QString& searchKey = QStringLiteral("q"));

    // GET the base path with `query`, its reply shaped by `policy`.
    QCoro::Task<Json> listar(QueryItems query, ListReply policy) const;
    // GET "<base>/<id>": the reply, which must be an object, with text keys.
    QCoro::Task<Json> obtener(qint64 id) const;
    // POST "<base>/store" / "<base>/update/<id>" with the JSON body: the reply, which must
    // be an object.
    QCoro::Task<Json> crear(Json body) const;
    QCoro::Task<Json> actualizar(qint64 id, Json body) const;
    // DELETE "<base>/<id>"; the reply's body is not read.
    QCoro::Task<void> eliminar(qint64 id) const;

    const QString& basePath() const { return basePath_; }

private:
    QString path(qint64 id) const { return basePath_ + QLatin1Char('/') + QString::number(id); }

    HttpClient* client_;
    QString basePath_;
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
