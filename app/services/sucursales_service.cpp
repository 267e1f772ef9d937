#include "services/sucursales_service.h"

#include "core/http_client.h"
#include "services/cajas_service.h"

QCoro::Task<Json> SucursalesService::obtenerSucursales(QString busqueda, int page, int perPage) {
    QueryItems query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QString::number(perPage)});
    if (!busqueda.isEmpty()) query.append({QStringLiteral("busqueda"), busqueda});
    try {
        HttpResponse r = co_await client_->get(QStringLiteral("/sucursales"), query);
        co_return cajas_envelope::wrap(std::move(r.data));
    } catch (...) {
    }
    co_return cajas_envelope::empty();
}
