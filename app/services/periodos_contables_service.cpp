/*
 * Forwards accounting period operations to the record service, whose tasks are returned as they
 * are.
 */
#include "services/periodos_contables_service.h"

QCoro::Task<Json> PeriodosContablesService::obtenerPeriodos(int page) {
    return records_.listar(RecordService::accountingQuery(page, 50), RecordService::ListReply::Accounting);
}

// Uses the `Respuesta` variants, as creating and editing do, so the reply is not required to be an
// object.
QCoro::Task<Json> PeriodosContablesService::obtenerPeriodo(qint64 id) { return records_.obtenerRespuesta(id); }

QCoro::Task<Json> PeriodosContablesService::crearPeriodo(Json body) { return records_.crearRespuesta(std::move(body)); }

QCoro::Task<Json> PeriodosContablesService::editarPeriodo(qint64 id, Json body) {
    return records_.actualizarRespuesta(id, std::move(body));
}

QCoro::Task<void> PeriodosContablesService::eliminarPeriodo(qint64 id) { return records_.eliminar(id); }
