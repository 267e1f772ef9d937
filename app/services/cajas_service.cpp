/*
 * Reads cash registers and branches over HTTP and posts register changes. A paged register read
 * goes through leerCajas, which hands the reply to wrap so that callers find an object whether the
 * backend sent an object or a bare list. todasLasCajas feeds those pages to the shared page
 * loader, while obtenerSucursales runs the same loader over its own request. Single reads and
 * saves give back the decoded reply without wrapping.
 */
#include "services/cajas_service.h"

#include "core/http_client.h"
#include "core/lookup_loader.h"
#include "models/json_readers.h"

namespace cajas_envelope {

Json wrap(Json body) {
    if (body.is_object()) return body;
    // This call has to throw, since the code below would otherwise store a text reply as `data`.
    if (!body.is_array()) json_readers::failInvalidReply();
    Json o = Json::object();
    // An empty list also passes through here and gives `data` as [], so "no registers" stays
    // distinct from a failed read.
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

QCoro::Task<Json> CajasService::todasLasCajas(std::optional<QString> sucursalId, int perPage) {
    auto todas = lookup::todasLasPaginas([this, sucursalId, perPage](int page) -> QCoro::Task<Json> {
        // Search text and register id keep their defaults, so neither filter narrows the full
        // listing.
        auto read = leerCajas(page, sucursalId, perPage);
        Json reply = co_await std::move(read);
        // A page that names no `data` holds no registers.
        if (reply.is_object() && !reply.contains("data")) reply["data"] = Json::array();
        co_return reply;
    });
    Json rows = co_await std::move(todas);
    co_return rows;
}

QCoro::Task<Json> CajasService::obtenerCaja(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/cajas/") + QString::number(id));
    co_return std::move(r.data);
}

QCoro::Task<Json> CajasService::obtenerSucursales() {
    // The loader's lambda captures this copy of the pointer instead of `this`, so later pages
    // depend on the HTTP client and not on the service object.
    HttpClient* client = client_;
    auto todas = lookup::todasLasPaginas([client](int page) -> QCoro::Task<Json> {
        QueryItems query;
        query.append({QStringLiteral("page"), QString::number(page)});
        query.append({QStringLiteral("per_page"), QStringLiteral("100")});
        HttpResponse r = co_await client->get(QStringLiteral("/sucursales"), query);
        co_return std::move(r.data);
    });
    Json rows = co_await std::move(todas);
    co_return rows;
}

QCoro::Task<Json> CajasService::crearCaja(Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/cajas/store"), std::move(body));
    co_return std::move(r.data);
}

QCoro::Task<Json> CajasService::editarCaja(qint64 id, Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/cajas/update/") + QString::number(id), std::move(body));
    co_return std::move(r.data);
}
