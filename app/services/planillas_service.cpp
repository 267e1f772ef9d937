/*
 * Sends payroll operations through the record service, except the generation of details, which
 * posts on the HTTP client directly because its path is not a plain record path. Both members are
 * built from the same client.
 */
#include "services/planillas_service.h"

#include "core/http_client.h"
#include "core/record_replies.h"

QCoro::Task<Json> PlanillasService::listarPlanillas() { return records_.listar({}, RecordService::ListReply::Local); }

QCoro::Task<Json> PlanillasService::obtenerPlanilla(qint64 id) {
    auto task = records_.obtenerRespuesta(id);
    const Json reply = co_await std::move(task);
    // The raw reply is fetched first because the payroll may sit under `planilla`; unwrapping
    // needs the whole reply.
    co_return record_replies::registroEnvuelto(reply, "planilla");
}

QCoro::Task<Json> PlanillasService::crearPlanilla(QString fechaInicio, QString fechaFin, QString tipo, QString estado,
                                                  qint64 usuarioId) {
    RecordBody body;
    body.text("fecha_inicio", fechaInicio).text("fecha_fin", fechaFin).text("tipo", tipo).text("estado", estado);
    body.set("usuario_id", usuarioId);
    return records_.crear(body.take());
}

QCoro::Task<Json> PlanillasService::actualizarPlanilla(qint64 id, QString fechaInicio, QString fechaFin, QString tipo,
                                                       QString estado) {
    // No `usuario_id` goes into this body, unlike the one for creation, so an edit cannot reassign
    // the payroll.
    RecordBody body;
    body.text("fecha_inicio", fechaInicio).text("fecha_fin", fechaFin).text("tipo", tipo).text("estado", estado);
    return records_.actualizar(id, body.take());
}

QCoro::Task<void> PlanillasService::eliminarPlanilla(qint64 id) { return records_.eliminar(id); }

QCoro::Task<Json> PlanillasService::generarDetallesPlanilla(qint64 id) {
    const QString path = QStringLiteral("/planillas/generar-detalles/") + QString::number(id);
    // The double braces make an object with one key, not a list.
    auto task = client_->post(path, Json{{"reemplazar", false}});
    HttpResponse r = co_await std::move(task);
    // The details are computed once a 2xx comes, whatever its body; only the summary is lost.
    co_return RecordService::storedRecord(r.data);
}
