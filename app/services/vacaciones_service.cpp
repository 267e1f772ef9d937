/*
 * Turns the typed arguments of a vacation request into request bodies and hands each call to one
 * RecordService, bound to its path at construction, which does the HTTP work. The methods are
 * plain functions rather than coroutines: a body is built in full during the call, and the task
 * returned is the RecordService's own.
 */
#include "services/vacaciones_service.h"

QCoro::Task<Json> VacacionesService::listarVacaciones() { return records_.listar({}, RecordService::ListReply::Local); }

QCoro::Task<Json> VacacionesService::obtenerVacacion(qint64 id) { return records_.obtener(id); }

QCoro::Task<Json> VacacionesService::crearVacacion(qint64 empleadoId, QString fechaInicio, QString fechaFin,
                                                   QString estado, std::optional<QString> comentarios) {
    RecordBody body;
    body.set("empleado_id", empleadoId).text("fecha_inicio", fechaInicio).text("fecha_fin", fechaFin);
    body.text("estado", estado);
    if (comentarios) body.text("comentarios", *comentarios);
    // take() hands the finished body over before this method returns, so the local RecordBody may
    // go while the request is still running.
    return records_.crear(body.take());
}

QCoro::Task<Json> VacacionesService::actualizarVacacion(qint64 id, QString fechaInicio, QString fechaFin,
                                                        QString estado, std::optional<QString> comentarios) {
    RecordBody body;
    body.text("fecha_inicio", fechaInicio).text("fecha_fin", fechaFin).text("estado", estado);
    body.textOrNull("comentarios", comentarios);
    return records_.actualizar(id, body.take());
}

QCoro::Task<void> VacacionesService::eliminarVacacion(qint64 id) { return records_.eliminar(id); }
