/*
 * Lists, reads and saves quotations through one RecordService, which does the sending. The list's
 * filters are put together in the static query, so the parameters can be had without a request.
 * The form's lookups are checked here to be an object.
 */
#include "services/cotizaciones_service.h"

#include "models/json_readers.h"

QueryItems CotizacionesService::query(const QString& busqueda, int page, const QString& estado) {
    QueryItems filtros;
    // The comparison is case-sensitive: "all" and an empty text send no estado, but "All" would go
    // out as a filter.
    if (!estado.isEmpty() && estado != QLatin1String("all")) filtros.append({QStringLiteral("estado"), estado});
    return RecordService::pageQuery(busqueda, page, filtros);
}

QCoro::Task<Json> CotizacionesService::listarCotizaciones(QString busqueda, int page, QString estado) {
    return records_.listar(query(busqueda, page, estado), RecordService::ListReply::Paged);
}

QCoro::Task<Json> CotizacionesService::obtenerCotizacion(qint64 id) { return records_.obtener(id); }

QCoro::Task<Json> CotizacionesService::crearCotizacion(Json body) { return records_.crear(std::move(body)); }

QCoro::Task<Json> CotizacionesService::actualizarCotizacion(qint64 id, Json body) {
    return records_.actualizar(id, std::move(body));
}

QCoro::Task<Json> CotizacionesService::obtenerForaneas() {
    auto task = records_.foraneas();
    const Json reply = co_await std::move(task);
    // A reply that is no object holds no lists: a failed read, never "no choices".
    co_return Json(json_readers::objectReply(reply));
}
