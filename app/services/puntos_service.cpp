#include "services/puntos_service.h"

#include "core/http_client.h"

QCoro::Task<Json> PuntosService::getConfiguracion() {
    try {
        HttpResponse r = co_await client_->get(QStringLiteral("/puntos/configuracion"));
        co_return r.data;
    } catch (...) {
        co_return Json::object();
    }
}

QCoro::Task<Json> PuntosService::updateConfiguracion(int id, Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/puntos/update/") + QString::number(id), std::move(body));
    co_return r.data;
}
