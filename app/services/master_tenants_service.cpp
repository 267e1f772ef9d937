#include "services/master_tenants_service.h"

#include "core/http_client.h"
#include "core/lookup_loader.h"
#include "models/json_readers.h"

// An object stays as it is, while a list [a, b] becomes {"data": [a, b]}.
Json MasterTenantsService::_asMap(Json reply) { return json_readers::objectOrUnderData(std::move(reply)); }

QCoro::Task<Json> MasterTenantsService::todosLosTenants(int perPage) {
    // The lambda captures this pointer instead of the service, and paginaDeTenants is static, so
    // page reads do not touch the service object. The HttpClient itself must outlive them, as it
    // is passed by reference.
    HttpClient* client = client_;
    auto todas = lookup::todasLasPaginas([client, perPage](int page) { return paginaDeTenants(*client, page, perPage); });
    co_return Json{{"data", co_await std::move(todas)}};
}

QCoro::Task<Json> MasterTenantsService::paginaDeTenants(HttpClient& client, int page, int perPage) {
    QueryItems query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QString::number(perPage)});
    HttpResponse r = co_await client.get(QStringLiteral("/master/tenants"), query);
    co_return _asMap(std::move(r.data));
}

QCoro::Task<Json> MasterTenantsService::obtenerTenants(int perPage, std::optional<QString> estado,
                                                       std::optional<QString> busqueda) {
    QueryItems query;
    // The page is fixed, so at most the first page of matches comes back; with perPage 50 and 120
    // matches, the backend's later pages are not requested.
    query.append({QStringLiteral("page"), QStringLiteral("1")});
    query.append({QStringLiteral("per_page"), QString::number(perPage)});
    // Neither filter is trimmed: a text of blanks counts as given and is sent, unlike the email
    // and phone of crearTenant.
    if (estado && !estado->isEmpty()) query.append({QStringLiteral("estado"), *estado});
    if (busqueda && !busqueda->isEmpty()) query.append({QStringLiteral("busqueda"), *busqueda});
    HttpResponse r = co_await client_->get(QStringLiteral("/master/tenants"), query);
    co_return _asMap(std::move(r.data));
}

QCoro::Task<Json> MasterTenantsService::actualizarEstadoTenant(QString estado, qint64 id) {
    Json body = Json::object();
    body["estado"] = estado.toStdString();
    // The id fills %1, so tenant 4 is posted to "/master/tenants/4/estado"; the body carries just
    // the state.
    HttpResponse r = co_await client_->post(QStringLiteral("/master/tenants/%1/estado").arg(id), std::move(body));
    co_return _asMap(std::move(r.data));
}

QCoro::Task<Json> MasterTenantsService::crearTenant(QString domain, std::optional<QString> email, QString name,
                                                    std::optional<QString> phone) {
    Json body = Json::object();
    // Name and domain always go, untrimmed and even when empty. Email and phone are optional: " a
    // " goes as "a", and blanks alone add no key.
    body["name"] = name.toStdString();
    body["domain"] = domain.toStdString();
    if (email && !email->trimmed().isEmpty()) body["email"] = email->trimmed().toStdString();
    if (phone && !phone->trimmed().isEmpty()) body["phone"] = phone->trimmed().toStdString();
    HttpResponse r = co_await client_->post(QStringLiteral("/master/tenants/store"), std::move(body));
    co_return _asMap(std::move(r.data));
}

QCoro::Task<Json> MasterTenantsService::obtenerConfiguracionNtfyMaster() {
    HttpResponse r = co_await client_->get(QStringLiteral("/master/notifications/ntfy/config"));
    co_return _asMap(std::move(r.data));
}

QCoro::Task<Json> MasterTenantsService::enviarNotificacionNtfyATenantAdmin(Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/master/notifications/ntfy/send"), std::move(body));
    co_return _asMap(std::move(r.data));
}
