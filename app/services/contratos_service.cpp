/*
 * Turns the contract form's values into request bodies and leaves the sending to one
 * RecordService. Creating and updating build their bodies separately because they treat missing
 * values differently. Only the single read unpacks its reply here.
 */
#include "services/contratos_service.h"

#include "core/record_replies.h"

QCoro::Task<Json> ContratosService::listarContratos() { return records_.listar({}, RecordService::ListReply::Local); }

QCoro::Task<Json> ContratosService::obtenerContrato(qint64 id) {
    auto task = records_.obtenerRespuesta(id);
    const Json reply = co_await std::move(task);
    // The reply was read whatever its shape, and the record is taken out of it here: {"contrato":
    // {"id": 7}} gives {"id": 7}.
    co_return record_replies::registroEnvuelto(reply, "contrato");
}

QCoro::Task<Json> ContratosService::crearContrato(ContratoDatos d) {
    RecordBody body;
    // Tests presence, not value: an id of 0 would still be sent.
    if (d.empleadoId) body.set("empleado_id", *d.empleadoId);
    if (d.puestoId) body.set("puesto_id", *d.puestoId);
    body.text("fecha_inicio", d.fechaInicio);
    if (d.fechaFin) body.text("fecha_fin", *d.fechaFin);
    body.set("salario", d.salario).text("tipo_contrato", d.tipoContrato).text("jornada", d.jornada);
    if (d.monedaId) body.set("moneda_id", *d.monedaId);
    return records_.crear(body.take());
}

QCoro::Task<Json> ContratosService::actualizarContrato(qint64 id, ContratoDatos d) {
    RecordBody body;
    if (d.puestoId) body.set("puesto_id", *d.puestoId);
    // Only the end date has a null form: without one, fecha_fin goes as null, while a missing
    // puesto_id or moneda_id is left out.
    body.text("fecha_inicio", d.fechaInicio).textOrNull("fecha_fin", d.fechaFin).set("salario", d.salario);
    body.text("tipo_contrato", d.tipoContrato).text("jornada", d.jornada);
    if (d.monedaId) body.set("moneda_id", *d.monedaId);
    return records_.actualizar(id, body.take());
}

QCoro::Task<void> ContratosService::eliminarContrato(qint64 id) { return records_.eliminar(id); }
