/*
 * Sends a resource's REST calls and shapes their replies with record_replies. Each public call
 * builds its sub-path and body and awaits send, which adds the base path, applies the 404 fallback
 * and leaves the HTTP call itself to sendOnce. The calls share basePath_, which a successful
 * fallback changes even though the methods are const. They are coroutines working through `this`
 * and a client the service does not own, so both must outlive every running task.
 */
#include "core/record_service.h"

#include "core/record_replies.h"

QueryItems RecordService::pageQuery(const QString& busqueda, int page, const QueryItems& filtros,
                                    const QString& searchKey) {
    QueryItems query;
    const QString q = busqueda.trimmed();
    // A blank search leaves the key out altogether: "  ana " on page 2 gives q=ana, page=2, while
    // "   " gives only page=2, each followed by the filters.
    if (!q.isEmpty()) query.append({searchKey, q});
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append(filtros);
    return query;
}

QueryItems RecordService::accountingQuery(int page, int perPage, const QString& busqueda) {
    QueryItems query{{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("per_page"), QString::number(perPage)}};
    const QString q = busqueda.trimmed();
    if (!q.isEmpty()) query.append({QStringLiteral("busqueda"), q});
    return query;
}

// The query travels with GET and DELETE only, and the body with POST only; whichever the verb does
// not use is dropped.
QCoro::Task<HttpResponse> RecordService::sendOnce(Verb verb, QString path, QueryItems query,
                                                  std::optional<Json> body) const {
    switch (verb) {
    case Verb::Get: {
        auto task = client_->get(path, std::move(query));
        HttpResponse r = co_await std::move(task);
        co_return r;
    }
    case Verb::Post: {
        auto task = client_->post(path, std::move(body));
        HttpResponse r = co_await std::move(task);
        co_return r;
    }
    case Verb::Delete: break;
    }
    auto task = client_->del(path, std::move(query));
    HttpResponse r = co_await std::move(task);
    co_return r;
}

QCoro::Task<HttpResponse> RecordService::send(Verb verb, QString subPath, QueryItems query,
                                              std::optional<Json> body) const {
    // A copy, because another call may change basePath_ while this one is suspended; the path
    // tested and the path called must be the same.
    const QString base = basePath_;
    // Without a second path, or once it has been adopted, there is a single attempt and a 404 goes
    // straight to the caller.
    if (!altBase_ || base == *altBase_) {
        auto task = sendOnce(verb, base + subPath, std::move(query), std::move(body));
        HttpResponse r = co_await std::move(task);
        co_return r;
    }
    try {
        // Query and body are passed as copies here because the repeat below may still need them.
        auto task = sendOnce(verb, base + subPath, query, body);
        HttpResponse r = co_await std::move(task);
        co_return r;
    } catch (const HttpError& e) {
        // Only a 404 goes on past the handler. The repeat has to stand outside it, since C++ does
        // not allow co_await inside a catch block.
        if (e.status != 404) throw;
    }
    // Not found on the hyphen form: the same call once on the other one.
    const QString alt = *altBase_;
    auto again = sendOnce(verb, alt + subPath, std::move(query), std::move(body));
    HttpResponse r = co_await std::move(again);
    // Reached only when the repeat succeeded. If it throws, basePath_ keeps the first form and the
    // next call starts from there again.
    basePath_ = alt;
    co_return r;
}

// The shaping runs inside the coroutine, so a reply of the wrong kind reaches the caller at its
// co_await, just as a failed request does.
QCoro::Task<Json> RecordService::listar(QueryItems query, ListReply policy) const {
    auto task = send(Verb::Get, QString(), std::move(query));
    HttpResponse r = co_await std::move(task);
    switch (policy) {
    case ListReply::Paged: co_return record_replies::pagina(r.data);
    case ListReply::Local: co_return record_replies::listaLocal(r.data);
    case ListReply::Accounting: co_return record_replies::paginaContable(r.data);
    case ListReply::AccountingStrict: break;
    }
    co_return record_replies::mapaEstricto(r.data);
}

QCoro::Task<Json> RecordService::obtener(qint64 id) const {
    auto task = send(Verb::Get, idPath(id));
    HttpResponse r = co_await std::move(task);
    co_return record_replies::registro(r.data);
}

Json RecordService::storedRecord(const Json& reply) {
    // registro would throw on a reply such as "OK", and a write the server accepted would look
    // like a failed one.
    if (!reply.is_object()) return Json::object();
    return record_replies::registro(reply);
}

QCoro::Task<Json> RecordService::crear(Json body) const {
    auto task = send(Verb::Post, QStringLiteral("/store"), {}, std::move(body));
    HttpResponse r = co_await std::move(task);
    co_return storedRecord(r.data);
}

QCoro::Task<Json> RecordService::actualizar(qint64 id, Json body) const {
    auto task = send(Verb::Post, QStringLiteral("/update/") + QString::number(id), {}, std::move(body));
    HttpResponse r = co_await std::move(task);
    co_return storedRecord(r.data);
}

QCoro::Task<void> RecordService::eliminar(qint64 id) const {
    auto task = send(Verb::Delete, idPath(id));
    // Awaited although there is no result to return, so that a failed delete is raised to the
    // caller.
    co_await std::move(task);
}

QCoro::Task<Json> RecordService::foraneas() const {
    auto task = send(Verb::Get, QStringLiteral("/foraneas"));
    HttpResponse r = co_await std::move(task);
    co_return r.data;
}

QCoro::Task<Json> RecordService::obtenerRespuesta(qint64 id) const {
    auto task = send(Verb::Get, idPath(id));
    HttpResponse r = co_await std::move(task);
    co_return r.data;
}

// Differs from crear in skipping storedRecord: a text or a list comes back as it is instead of as
// an empty object.
QCoro::Task<Json> RecordService::crearRespuesta(Json body) const {
    auto task = send(Verb::Post, QStringLiteral("/store"), {}, std::move(body));
    HttpResponse r = co_await std::move(task);
    co_return r.data;
}

QCoro::Task<Json> RecordService::actualizarRespuesta(qint64 id, Json body) const {
    auto task = send(Verb::Post, QStringLiteral("/update/") + QString::number(id), {}, std::move(body));
    HttpResponse r = co_await std::move(task);
    co_return r.data;
}
