/*
 * Reads and updates the points settings through the HTTP client and returns the decoded replies
 * without checking their shape, which is left to the callers.
 */
#include "services/puntos_service.h"

#include "core/http_client.h"

QCoro::Task<Json> PuntosService::leerConfiguracion() {
    HttpResponse r = co_await client_->get(QStringLiteral("/puntos/configuracion"));
    co_return r.data;
}

QCoro::Task<Json> PuntosService::updateConfiguracion(qint64 id, Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/puntos/update/") + QString::number(id), std::move(body));
    co_return r.data;
}
