/*
 * Forwards job-position calls to a RecordService bound to one path, which does the requests and
 * reads the replies. What is decided here is the body of a save: a create leaves out a missing
 * description, while an update writes it as null.
 */
#include "services/puestos_service.h"

QCoro::Task<Json> PuestosService::listarPuestos() { return records_.listar({}, RecordService::ListReply::Local); }

QCoro::Task<Json> PuestosService::obtenerPuesto(qint64 id) { return records_.obtener(id); }

QCoro::Task<Json> PuestosService::crearPuesto(QString nombre, std::optional<QString> descripcion,
                                              std::optional<qint64> departamentoId) {
    RecordBody body;
    body.text("nombre", nombre);
    if (descripcion) body.text("descripcion", *descripcion);
    if (departamentoId) body.set("departamento_id", *departamentoId);
    return records_.crear(body.take());
}

QCoro::Task<Json> PuestosService::actualizarPuesto(qint64 id, QString nombre, std::optional<QString> descripcion,
                                                   std::optional<qint64> departamentoId) {
    RecordBody body;
    body.text("nombre", nombre).textOrNull("descripcion", descripcion);
    // Unlike the description, a missing department leaves its key out of the update instead of
    // going as null.
    if (departamentoId) body.set("departamento_id", *departamentoId);
    return records_.actualizar(id, body.take());
}

QCoro::Task<void> PuestosService::eliminarPuesto(qint64 id) { return records_.eliminar(id); }
