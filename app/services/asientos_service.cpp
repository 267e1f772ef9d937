/*
 * Forwards the journal-entry calls to RecordService, which builds the requests and reads the
 * replies; the methods return its tasks directly.
 */
#include "services/asientos_service.h"

// accountingQuery() takes the page and page size before the search, the reverse of this method's
// parameter order.
QCoro::Task<Json> AsientosService::obtenerAsientos(QString busqueda, int page) {
    return records_.listar(RecordService::accountingQuery(page, 50, busqueda), RecordService::ListReply::Accounting);
}

QCoro::Task<Json> AsientosService::obtenerAsiento(qint64 id) { return records_.obtenerRespuesta(id); }

QCoro::Task<Json> AsientosService::crearAsiento(Json body) { return records_.crearRespuesta(std::move(body)); }

QCoro::Task<Json> AsientosService::editarAsiento(qint64 id, Json body) {
    return records_.actualizarRespuesta(id, std::move(body));
}

QCoro::Task<void> AsientosService::eliminarAsiento(qint64 id) { return records_.eliminar(id); }
