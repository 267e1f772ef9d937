/*
 * Builds the request bodies for departments and passes them to one RecordService, returning its
 * tasks directly. The list is read without any query.
 */
#include "services/departamentos_service.h"

QCoro::Task<Json> DepartamentosService::listarDepartamentos() {
    return records_.listar({}, RecordService::ListReply::Local);
}

QCoro::Task<Json> DepartamentosService::obtenerDepartamento(qint64 id) { return records_.obtener(id); }

QCoro::Task<Json> DepartamentosService::crearDepartamento(QString nombre, std::optional<QString> descripcion,
                                                          bool activo) {
    RecordBody body;
    body.text("nombre", nombre);
    // Tests presence, not content: an empty but present description is still added, and only an
    // absent one leaves the key out.
    if (descripcion) body.text("descripcion", *descripcion);
    return records_.crear(body.flag("activo", activo).take());
}

QCoro::Task<Json> DepartamentosService::actualizarDepartamento(qint64 id, QString nombre,
                                                               std::optional<QString> descripcion, bool activo) {
    // Here an absent description goes as null instead of being left out, so the update always
    // names the key.
    return records_.actualizar(
        id, RecordBody().text("nombre", nombre).textOrNull("descripcion", descripcion).flag("activo", activo).take());
}

QCoro::Task<void> DepartamentosService::eliminarDepartamento(qint64 id) { return records_.eliminar(id); }
