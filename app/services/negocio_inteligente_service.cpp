/*
 * Sends the requests for the assistant's state, its report and the business goals, and shapes the
 * replies for the caller. Reads are strict: a state or goal list of the wrong shape fails. Writes
 * are lenient, because the request has already succeeded by the time the body is looked at.
 * metaBody() builds the JSON that a caller can pass to crearMeta() or actualizarMeta(), which send
 * what they are given unchanged.
 */
#include "services/negocio_inteligente_service.h"

#include "core/http_client.h"
#include "core/loose_values.h"
#include "models/json_readers.h"

QCoro::Task<Json> NegocioInteligenteService::obtenerEstado() {
    HttpResponse r = co_await client_->get(QStringLiteral("/negocio-inteligente/estado"));
    co_return loose_values::asMap(json_readers::objectReply(r.data));
}

QCoro::Task<std::optional<Json>> NegocioInteligenteService::generarReporte() {
    HttpResponse r = co_await client_->post(QStringLiteral("/negocio-inteligente/reporte/generar"));
    // Checked before asMap(), which would turn a non-object into an empty map and hide from the
    // caller that no data came.
    if (!r.data.is_object()) co_return std::nullopt;
    co_return loose_values::asMap(r.data);
}

QCoro::Task<Json> NegocioInteligenteService::obtenerMetas() {
    HttpResponse r = co_await client_->get(QStringLiteral("/negocio-inteligente/metas"));
    const Json reply = loose_values::asMap(json_readers::objectReply(r.data));
    // A reply without its list says nothing of the goals: no "none registered" from it.
    const auto metas = reply.find("metas");
    // The failure has to leave the function here, since the last line dereferences `metas`.
    if (metas == reply.end() || !metas->is_array()) json_readers::failInvalidReply();
    co_return loose_values::asMapList(*metas);
}

QCoro::Task<Json> NegocioInteligenteService::crearMeta(Json meta) {
    HttpResponse r = co_await client_->post(QStringLiteral("/negocio-inteligente/metas/store"), std::move(meta));
    co_return loose_values::asMap(r.data);
}

QCoro::Task<Json> NegocioInteligenteService::actualizarMeta(qint64 id, Json meta) {
    HttpResponse r =
        co_await client_->post(QStringLiteral("/negocio-inteligente/metas/update/") + QString::number(id), std::move(meta));
    co_return loose_values::asMap(r.data);
}

QCoro::Task<Json> NegocioInteligenteService::eliminarMeta(qint64 id) {
    HttpResponse r = co_await client_->del(QStringLiteral("/negocio-inteligente/metas/") + QString::number(id));
    co_return loose_values::asMap(r.data);
}

Json NegocioInteligenteService::metaBody(const Meta& meta) {
    Json body = Json::object();
    body["nombre"] = meta.nombre.toStdString();
    body["valor_objetivo"] = meta.valorObjetivo;
    // The optional is tested, not its value, so a current value of 0 is sent as 0. A value also
    // wins over `anularActual`, which matters only when there is none.
    if (meta.valorActual) body["valor_actual"] = *meta.valorActual;
    else if (meta.anularActual) body["valor_actual"] = nullptr;
    body["tipo"] = meta.tipo.toStdString();
    if (meta.asignadoA) body["asignado_a"] = *meta.asignadoA;
    else if (meta.anularAsignado) body["asignado_a"] = nullptr;
    body["fecha_inicio"] = meta.fechaInicio.toStdString();
    body["fecha_fin"] = meta.fechaFin.toStdString();
    // A state of blanks counts as empty, so "  " adds no key.
    const QString estado = meta.estado.trimmed();
    if (!estado.isEmpty()) body["estado"] = estado.toStdString();
    return body;
}
