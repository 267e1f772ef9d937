#include "services/cajas_service.h"

#include "core/http_client.h"

namespace cajas_envelope {

Json empty() {
    Json o = Json::object();
    o["data"] = Json::array();
    o["meta"] = Json::object();
    o["links"] = Json::object();
    return o;
}

Json wrap(Json body) {
    if (body.is_object()) return body;
    Json o = Json::object();
    o["data"] = std::move(body);
    o["meta"] = Json::object();
    o["links"] = Json::object();
    return o;
}

}  // namespace cajas_envelope

QCoro::Task<Json> CajasService::leerCajas(int page, std::optional<QString> sucursalId, int perPage, QString q,
                                          std::optional<qint64> cajaId) {
    QueryItems query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QString::number(perPage)});
    if (!q.isEmpty()) query.append({QStringLiteral("q"), q});
    if (sucursalId) query.append({QStringLiteral("sucursal_id"), *sucursalId});
    if (cajaId) query.append({QStringLiteral("caja_id"), QString::number(*cajaId)});
    HttpResponse r = co_await client_->get(QStringLiteral("/cajas"), query);
    co_return cajas_envelope::wrap(std::move(r.data));
}

QCoro::Task<Json> CajasService::obtenerCajas(int page, std::optional<QString> sucursalId, int perPage, QString q,
                                             std::optional<qint64> cajaId) {
    try {
        QCoro::Task<Json> read = leerCajas(page, std::move(sucursalId), perPage, std::move(q), cajaId);
        co_return co_await std::move(read);
    } catch (...) {
    }
    co_return cajas_envelope::empty();
}

QCoro::Task<Json> CajasService::obtenerCaja(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/cajas/") + QString::number(id));
    co_return std::move(r.data);
}

QCoro::Task<Json> CajasService::obtenerSucursales() {
    QueryItems query;
    query.append({QStringLiteral("page"), QStringLiteral("1")});
    query.append({QStringLiteral("per_page"), QStringLiteral("100")});
    try {
        HttpResponse r = co_await client_->get(QStringLiteral("/sucursales"), query);
        if (r.data.is_array()) co_return std::move(r.data);
        if (r.data.is_object()) {
            const auto it = r.data.find("data");
            if (it == r.data.end()) co_return Json::array();
            if (it->is_array()) co_return Json(*it);
        }
    } catch (...) {
    }
    co_return Json::array();
}

QCoro::Task<Json> CajasService::crearCaja(Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/cajas/store"), std::move(body));
    co_return std::move(r.data);
}

QCoro::Task<Json> CajasService::editarCaja(qint64 id, Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/cajas/update/") + QString::number(id), std::move(body));
    co_return std::move(r.data);
}
