/*
 * Runs the list, read and write requests of one catalogue resource under a base path. Lists are
 * fetched here and shaped by the page layout chosen at construction; the other calls go through a
 * RecordService built for the call. todas repeats listar page by page through the shared loader.
 */
#include "services/catalogo_recurso.h"

#include "core/http_client.h"
#include "core/lookup_loader.h"
#include "core/record_service.h"
#include "services/catalogo_pages.h"

namespace cp = catalogo_pages;

// Each call holds its RecordService in its own frame: nothing of this object is read
// after a reply arrives.

QCoro::Task<Json> CatalogoRecurso::listar(QString clave, std::optional<QString> busqueda, std::optional<int> page,
                                          int perPage) const {
    QueryItems query;
    // With `clave` "q", a search of " ab ", page 2 and 50 a page, the query is q=ab, page=2,
    // per_page=50. A search of blanks adds no key.
    if (busqueda && !busqueda->trimmed().isEmpty()) query.append({clave, busqueda->trimmed()});
    if (page) query.append({QStringLiteral("page"), QString::number(*page)});
    query.append({QStringLiteral("per_page"), QString::number(perPage)});
    // Copied before the wait because this object may be gone when the reply arrives.
    const Pagina pagina = pagina_;
    HttpResponse r = co_await client_->get(base_, query);
    co_return pagina == Pagina::Recurso ? cp::normalizarRecurso(r.data) : cp::normalizarPaginador(r.data);
}

QCoro::Task<Json> CatalogoRecurso::todas(QString clave, int perPage) const {
    // The loader works on a copy of the whole resource, so later pages do not touch `this`.
    const CatalogoRecurso recurso = *this;
    auto todas = lookup::todasLasPaginas([recurso, clave, perPage](int page) {
        return recurso.listar(clave, std::nullopt, page, perPage);
    });
    co_return co_await std::move(todas);
}

QCoro::Task<Json> CatalogoRecurso::obtener(qint64 id) const {
    // Declared before the task, so it is destroyed after it.
    const RecordService rest(*client_, base_);
    auto task = rest.obtenerRespuesta(id);
    co_return cp::objetoLeido(co_await std::move(task));
}

QCoro::Task<Json> CatalogoRecurso::crear(Json body) const {
    const RecordService rest(*client_, base_);
    auto task = rest.crear(std::move(body));
    co_return co_await std::move(task);
}

QCoro::Task<Json> CatalogoRecurso::actualizar(qint64 id, Json body) const {
    const RecordService rest(*client_, base_);
    auto task = rest.actualizar(id, std::move(body));
    co_return co_await std::move(task);
}

QCoro::Task<void> CatalogoRecurso::eliminar(qint64 id) const {
    const RecordService rest(*client_, base_);
    auto task = rest.eliminar(id);
    co_await std::move(task);
}
