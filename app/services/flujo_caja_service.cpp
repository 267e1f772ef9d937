/*
 * Sends the "/flujo-caja" requests and returns their decoded bodies. The list read builds its own
 * query and puts the reply in the shared envelope, while reads by id go through getJson and all
 * writes through postJson. No state is kept between calls, and errors aren't caught here.
 */
#include "services/flujo_caja_service.h"

#include "core/http_client.h"
#include "services/cajas_service.h"

namespace {
const QString kFlujoCaja = QStringLiteral("/flujo-caja");
}  // namespace

QCoro::Task<Json> FlujoCajaService::leerFlujos(std::optional<QString> estado, int page,
                                               std::optional<QString> sucursalId, std::optional<qint64> cajaId,
                                               int perPage) {
    QueryItems query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QString::number(perPage)});
    // Presence decides, not content: an optional holding an empty text is still sent as an empty
    // parameter.
    if (estado) query.append({QStringLiteral("estado"), *estado});
    if (cajaId) query.append({QStringLiteral("caja_id"), QString::number(*cajaId)});
    if (sucursalId) query.append({QStringLiteral("sucursal_id"), *sucursalId});
    HttpResponse r = co_await client_->get(kFlujoCaja, query);
    // Only this read is wrapped, because a list may arrive bare; the others return the body as it
    // came.
    co_return cajas_envelope::wrap(std::move(r.data));
}

QCoro::Task<Json> FlujoCajaService::obtenerFlujoActual(qint64 cajaId) {
    QueryItems query;
    query.append({QStringLiteral("caja_id"), QString::number(cajaId)});
    HttpResponse r = co_await client_->get(kFlujoCaja + QStringLiteral("/actual"), query);
    co_return std::move(r.data);
}

QCoro::Task<Json> FlujoCajaService::obtenerFlujo(qint64 id) {
    // Not a coroutine itself: it hands back getJson's task, so the caller awaits that directly.
    return getJson(kFlujoCaja + QLatin1Char('/') + QString::number(id));
}

QCoro::Task<Json> FlujoCajaService::obtenerFlujoConteo(qint64 id) {
    return getJson(kFlujoCaja + QStringLiteral("/conteo/") + QString::number(id));
}

QCoro::Task<Json> FlujoCajaService::abrir(Json body) {
    return postJson(kFlujoCaja + QStringLiteral("/abrir"), std::move(body));
}

QCoro::Task<Json> FlujoCajaService::cerrar(qint64 id, Json body) {
    return postJson(kFlujoCaja + QStringLiteral("/cerrar/") + QString::number(id), std::move(body));
}

QCoro::Task<Json> FlujoCajaService::editarFlujo(qint64 id, Json body) {
    return postJson(kFlujoCaja + QStringLiteral("/update/") + QString::number(id), std::move(body));
}

// The path is taken by value so that it lives in the coroutine's frame; a reference to the
// callers' temporary text would dangle after the first suspension.
QCoro::Task<Json> FlujoCajaService::getJson(QString path) {
    HttpResponse r = co_await client_->get(path);
    co_return std::move(r.data);
}

QCoro::Task<Json> FlujoCajaService::postJson(QString path, Json body) {
    // The body is moved into the request and can't be reused afterwards.
    HttpResponse r = co_await client_->post(path, std::move(body));
    co_return std::move(r.data);
}
