/*
 * Maps the activity calls onto the shared RecordService, turning search and page into a query for
 * the list, moving the caller's body into saves and returning the service's task without awaiting
 * it here.
 */
#include "services/actividades_service.h"

QCoro::Task<Json> ActividadesService::listarActividades(QString busqueda, int page) {
    return records_.listar(RecordService::pageQuery(busqueda, page), RecordService::ListReply::Paged);
}

QCoro::Task<Json> ActividadesService::obtenerActividad(qint64 id) { return records_.obtener(id); }

QCoro::Task<Json> ActividadesService::crearActividad(Json body) { return records_.crear(std::move(body)); }

QCoro::Task<Json> ActividadesService::actualizarActividad(qint64 id, Json body) {
    return records_.actualizar(id, std::move(body));
}
