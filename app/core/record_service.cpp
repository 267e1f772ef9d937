#include "core/record_service.h"

#include "core/record_replies.h"

QueryItems RecordService::pageQuery(const QString& busqueda, int page, const QueryItems& filtros,
                                    const QString& searchKey) {
    QueryItems query;
    const QString q = busqueda.trimmed();
    if (!q.isEmpty()) query.append({searchKey, q});
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append(filtros);
    return query;
}

QCoro::Task<Json> RecordService::listar(QueryItems query, ListReply policy) const {
    HttpResponse r = co_await client_->get(basePath_, std::move(query));
    if (policy == ListReply::Paged) co_return record_replies::pagina(r.data);
    co_return record_replies::listaLocal(r.data);
}

QCoro::Task<Json> RecordService::obtener(qint64 id) const {
    HttpResponse r = co_await client_->get(path(id));
    co_return record_replies::registro(r.data);
}

QCoro::Task<Json> RecordService::crear(Json body) const {
    HttpResponse r = co_await client_->post(basePath_ + QStringLiteral("/store"), std::move(body));
    co_return record_replies::registro(r.data);
}

QCoro::Task<Json> RecordService::actualizar(qint64 id, Json body) const {
    HttpResponse r =
        co_await client_->post(basePath_ + QStringLiteral("/update/") + QString::number(id), std::move(body));
    co_return record_replies::registro(r.data);
}

QCoro::Task<void> RecordService::eliminar(qint64 id) const { co_await client_->del(path(id)); }
