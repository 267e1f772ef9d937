/*
 * Maps subscriptions, renewals and plans to requests under one base path. An operation that writes
 * a form first has a static builder turn the form values into a body, then hands it to postMap;
 * the reads go through getMap and the removals through deleteMap. These three helpers are where
 * replies become maps, and they differ in strictness: a read insists on an object, a write does
 * not. The builders touch no shared state, so they can be used without a client.
 */
#include "services/suscripciones_clientes_service.h"

#include "models/json_readers.h"

#include "core/http_client.h"
#include "core/json_cast.h"
#include "core/record_service.h"

namespace {

const QString kSuscripcionesBase = QStringLiteral("/suscripciones-clientes");

QString susIdText(qint64 id) { return QString::number(id); }

std::string susStd(const QString& s) { return s.toStdString(); }

}  // namespace

// A list, a string or null gives {}, so callers can look up keys without testing the type first.
Json SuscripcionesClientesService::_asMap(const Json& value) {
    if (!value.is_object()) return Json::object();
    return normalizeJson(value);
}

QCoro::Task<Json> SuscripcionesClientesService::getMap(QString path, QueryItems query) {
    HttpResponse r = co_await client_->get(path, std::move(query));
    // A read whose reply is no object (an HTML page, an empty body) failed; it is never
    // an empty page. Writes stay lenient: their 2xx is success whatever the body.
    co_return _asMap(json_readers::objectReply(r.data));
}

// An empty or non-object reply gives {} here, so the caller must not take a missing key for a
// failed save.
QCoro::Task<Json> SuscripcionesClientesService::postMap(QString path, Json body) {
    HttpResponse r = co_await client_->post(path, std::move(body));
    co_return _asMap(r.data);
}

QCoro::Task<Json> SuscripcionesClientesService::deleteMap(QString path) {
    HttpResponse r = co_await client_->del(path);
    co_return _asMap(r.data);
}

// ---- bodies ------------------------------------------------------------------------

Json SuscripcionesClientesService::suscripcionBody(const SuscripcionDatos& d, bool actualizar) {
    Json body = Json::object();
    body["cliente_id"] = d.clienteId;
    body["plan_id"] = d.planId;
    body["fecha_inicio"] = susStd(d.fechaInicio);
    // Creating with a blank date leaves the key out; updating always sends it, so a blank one goes
    // as written and can replace the stored date.
    if (actualizar || !d.proximoPago.trimmed().isEmpty()) body["proximo_pago"] = susStd(d.proximoPago);
    // The value wins over the clearing flag, and the flag counts only on update. Day 15 sends 15
    // even with limpiarDiaCobro set; no day sends null with the flag on update, and otherwise no
    // key.
    if (d.diaCobro) body["dia_cobro"] = *d.diaCobro;
    else if (actualizar && d.limpiarDiaCobro) body["dia_cobro"] = nullptr;
    // An amount of 0 is a given value and is sent as 0; only an absent one reaches the clearing
    // branch.
    if (d.montoPersonalizado) body["monto_personalizado"] = *d.montoPersonalizado;
    else if (actualizar && d.limpiarMonto) body["monto_personalizado"] = nullptr;
    body["aplicar_mora"] = d.aplicarMora;
    body["estado"] = susStd(d.estado);
    // Blank notes count as none, but notes with text keep their outer blanks. The cleared form is
    // "", unlike the null of the two fields above.
    if (!d.notas.trimmed().isEmpty()) body["notas"] = susStd(d.notas);
    else if (actualizar && d.limpiarNotas) body["notas"] = "";
    return body;
}

// Has no key for the document or payment fields, so those values in the same struct are ignored by
// a plain renewal.
Json SuscripcionesClientesService::renovarBody(const RenovacionDatos& d) {
    Json body = Json::object();
    if (!d.fechaPago.trimmed().isEmpty()) body["fecha_pago"] = susStd(d.fechaPago);
    // Sent even when false, so declining the late fee is explicit in the body.
    body["registrar_mora"] = d.registrarMora;
    if (!d.observacion.trimmed().isEmpty()) body["observacion"] = susStd(d.observacion);
    return body;
}

// Starts from the plain renewal body, so a key added there also reaches the invoiced renewal,
// ahead of the document keys.
Json SuscripcionesClientesService::renovarFacturarBody(const RenovacionDatos& d) {
    Json body = renovarBody(d);
    body["tipo_documento"] = susStd(d.tipoDocumento);
    body["metodo_pago"] = susStd(d.metodoPago);
    // Tests presence, not size: an amount of 0 is sent.
    if (d.montoEntregado) body["monto_entregado"] = *d.montoEntregado;
    if (!d.referencia.trimmed().isEmpty()) body["referencia"] = susStd(d.referencia);
    return body;
}

// Sends every field with no blank test, on create and update alike. An update therefore needs the
// complete plan: a field left at its default, such as intervaloMeses 1, is sent as that value.
Json SuscripcionesClientesService::planBody(const PlanDatos& d) {
    Json body = Json::object();
    body["nombre"] = susStd(d.nombre);
    body["descripcion"] = susStd(d.descripcion);
    body["precio_mensual"] = d.precioMensual;
    body["intervalo_meses"] = d.intervaloMeses;
    body["tasa_mora"] = d.tasaMora;
    body["impuesto_id"] = d.impuestoId;
    body["activo"] = d.activo;
    return body;
}

// ---- subscriptions -----------------------------------------------------------------

QCoro::Task<Json> SuscripcionesClientesService::obtenerSuscripciones(QString busqueda, QString estado, int page,
                                                                     QString planId) {
    QueryItems q = RecordService::accountingQuery(page, 20, busqueda);
    // "all" is the filter's word for no restriction and must match exactly. Another text, even an
    // empty one, adds the parameter.
    if (estado != QLatin1String("all")) q.append({QStringLiteral("estado"), queryText(estado)});
    if (planId != QLatin1String("all")) q.append({QStringLiteral("plan_id"), queryText(planId)});
    co_return co_await getMap(kSuscripcionesBase, std::move(q));
}

QCoro::Task<Json> SuscripcionesClientesService::crearSuscripcion(SuscripcionDatos datos) {
    // With false the clearing flags have no effect, as a new record has nothing to clear.
    co_return co_await postMap(kSuscripcionesBase + QStringLiteral("/store"), suscripcionBody(datos, false));
}

QCoro::Task<Json> SuscripcionesClientesService::actualizarSuscripcion(qint64 id, SuscripcionDatos datos) {
    co_return co_await postMap(kSuscripcionesBase + QStringLiteral("/update/") + susIdText(id),
                               suscripcionBody(datos, true));
}

QCoro::Task<Json> SuscripcionesClientesService::eliminarSuscripcion(qint64 id) {
    co_return co_await deleteMap(kSuscripcionesBase + QLatin1Char('/') + susIdText(id));
}

QCoro::Task<Json> SuscripcionesClientesService::obtenerRenovaciones(qint64 id) {
    // Fixed paging: renewals beyond the first 20 are not fetched by this call.
    QueryItems q{{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("per_page"), QStringLiteral("20")}};
    co_return co_await getMap(kSuscripcionesBase + QLatin1Char('/') + susIdText(id) + QStringLiteral("/renovaciones"),
                              std::move(q));
}

QCoro::Task<Json> SuscripcionesClientesService::renovarSuscripcion(qint64 id, RenovacionDatos datos) {
    co_return co_await postMap(kSuscripcionesBase + QLatin1Char('/') + susIdText(id) + QStringLiteral("/renovar"),
                               renovarBody(datos));
}

QCoro::Task<Json> SuscripcionesClientesService::renovarFacturarSuscripcion(qint64 id, RenovacionDatos datos) {
    co_return co_await postMap(
        kSuscripcionesBase + QLatin1Char('/') + susIdText(id) + QStringLiteral("/renovar-facturar"),
        renovarFacturarBody(datos));
}

// ---- plans -------------------------------------------------------------------------

QCoro::Task<Json> SuscripcionesClientesService::obtenerPlanes(QString activo, QString busqueda, int page) {
    QueryItems q = RecordService::accountingQuery(page, 20, busqueda);
    // The filter is text rather than a bool because it has a third state, "all", which sends no
    // `activo`.
    if (activo != QLatin1String("all")) q.append({QStringLiteral("activo"), queryText(activo)});
    co_return co_await getMap(kSuscripcionesBase + QStringLiteral("/planes"), std::move(q));
}

QCoro::Task<Json> SuscripcionesClientesService::crearPlan(PlanDatos datos) {
    co_return co_await postMap(kSuscripcionesBase + QStringLiteral("/planes/store"), planBody(datos));
}

QCoro::Task<Json> SuscripcionesClientesService::actualizarPlan(qint64 id, PlanDatos datos) {
    co_return co_await postMap(kSuscripcionesBase + QStringLiteral("/planes/update/") + susIdText(id), planBody(datos));
}

QCoro::Task<Json> SuscripcionesClientesService::eliminarPlan(qint64 id) {
    co_return co_await deleteMap(kSuscripcionesBase + QStringLiteral("/planes/") + susIdText(id));
}

QCoro::Task<Json> SuscripcionesClientesService::obtenerForaneas() {
    co_return co_await getMap(kSuscripcionesBase + QStringLiteral("/foraneas"), {});
}
