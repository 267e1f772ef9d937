/*
 * Turns attendance form data into request bodies and passes them to RecordService. Create and
 * update share one helper for the times and the status, so both follow the same rule for omitted
 * times.
 */
#include "services/asistencias_service.h"

namespace {

// Each time is dereferenced only once known to be set. With only an entry of "08:00", the body
// gets hora_entrada and estado but no hora_salida key.
void asistenciaHorasYEstado(RecordBody& body, const AsistenciaDatos& d) {
    if (d.horaEntrada) body.text("hora_entrada", *d.horaEntrada);
    if (d.horaSalida) body.text("hora_salida", *d.horaSalida);
    body.text("estado", d.estado);
}

}  // namespace

QCoro::Task<Json> AsistenciasService::listarAsistencias() { return records_.listar({}, RecordService::ListReply::Local); }

QCoro::Task<Json> AsistenciasService::obtenerAsistencia(qint64 id) { return records_.obtener(id); }

QCoro::Task<Json> AsistenciasService::crearAsistencia(AsistenciaDatos d) {
    RecordBody body;
    body.set("empleado_id", d.empleadoId).text("fecha", d.fecha);
    asistenciaHorasYEstado(body, d);
    return records_.crear(body.take());
}

// Any d.empleadoId passed in is ignored.
QCoro::Task<Json> AsistenciasService::actualizarAsistencia(qint64 id, AsistenciaDatos d) {
    RecordBody body;
    body.text("fecha", d.fecha);
    asistenciaHorasYEstado(body, d);
    return records_.actualizar(id, body.take());
}

QCoro::Task<void> AsistenciasService::eliminarAsistencia(qint64 id) { return records_.eliminar(id); }
