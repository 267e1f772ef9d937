/*
 * Forwards each tax call to the shared record service bound to "/impuestos". No method here
 * awaits: each one returns that service's task directly, so the caller does the awaiting. Both
 * saves get their body from cuerpo.
 */
#include "services/impuestos_service.h"

QCoro::Task<Json> ImpuestosService::listarImpuestos(int page) {
    return records_.listar(RecordService::accountingQuery(page, 25), RecordService::ListReply::Paged);
}

QCoro::Task<Json> ImpuestosService::obtenerImpuesto(qint64 id) { return records_.obtener(id); }

Json ImpuestosService::cuerpo(bool activo, const QString& nombre, double porcentaje) {
    // A real even for a whole rate: 15 goes out as 15.0.
    return RecordBody().text("nombre", nombre).set("porcentaje", Json(porcentaje)).flag("activo", activo).take();
}

QCoro::Task<Json> ImpuestosService::crearImpuesto(bool activo, QString nombre, double porcentaje) {
    // The body is built at once, before the returned task is awaited, so nombre is no longer
    // needed afterwards.
    return records_.crearRespuesta(cuerpo(activo, nombre, porcentaje));
}

QCoro::Task<Json> ImpuestosService::actualizarImpuesto(bool activo, qint64 id, QString nombre, double porcentaje) {
    return records_.actualizarRespuesta(id, cuerpo(activo, nombre, porcentaje));
}

QCoro::Task<void> ImpuestosService::eliminarImpuesto(qint64 id) { return records_.eliminar(id); }
