/*
 * Sends attribute lists and saves through the shared CatalogoRecurso, and uses its HTTP client
 * directly for the lookup lists, which have a path of their own.
 */
#include "services/atributos_service.h"

#include "core/http_client.h"
#include "models/json_readers.h"

QCoro::Task<Json> AtributosService::listarAtributos(QString busqueda, int page) {
    return recurso_.listar(QStringLiteral("q"), busqueda, page, 25);
}

QCoro::Task<Json> AtributosService::crearAtributo(QString nombre) {
    return recurso_.crear({{"nombre", nombre.toStdString()}});
}

QCoro::Task<Json> AtributosService::actualizarAtributo(qint64 id, QString nombre) {
    return recurso_.actualizar(id, {{"nombre", nombre.toStdString()}});
}

QCoro::Task<void> AtributosService::eliminarAtributo(qint64 id) { return recurso_.eliminar(id); }

// A category of 7 adds categoria_id=7; without one the query stays empty. This method awaits the
// reply itself because the body must pass objectReply() before it is returned.
QCoro::Task<Json> AtributosService::obtenerForaneas(std::optional<qint64> categoriaId) {
    QueryItems query;
    if (categoriaId) query.append({QStringLiteral("categoria_id"), QString::number(*categoriaId)});
    HttpResponse r = co_await recurso_.client().get(QStringLiteral("/atributos/foraneas"), query);
    co_return json_readers::objectReply(r.data);
}
