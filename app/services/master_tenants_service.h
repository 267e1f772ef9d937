#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// Client of the operator console ("/master/…"), for the super tenant's administrators:
// every business on the backend, its state, a new one, and notices to one business's
// administrators. Every reply comes back as an object (`_asMap`); failures of the HTTP
// client reach the caller.
class MasterTenantsService {
public:
    explicit MasterTenantsService(HttpClient& client) : client_(&client) {}

    // Every tenant, as the notification form's picker offers them: page after page of
    // `perPage` of GET "/master/tenants" to the last (lookup::todasLasPaginas), as
    // {"data": rows}; a reply that holds no list of records fails the read.
    QCoro::Task<Json> todosLosTenants(int perPage = 200);
    // GET "/master/tenants": page 1, `per_page`, then `estado` and `busqueda` when given
    // and not empty.
    QCoro::Task<Json> obtenerTenants(int perPage, std::optional<QString> estado = std::nullopt,
                                     std::optional<QString> busqueda = std::nullopt);
    // POST "/master/tenants/<id>/estado" with {"estado"}.
    QCoro::Task<Json> actualizarEstadoTenant(QString estado, qint64 id);
    // POST "/master/tenants/store" with `name`, `domain`, then `email` and `phone`
    // (trimmed) when given and not blank.
    QCoro::Task<Json> crearTenant(QString domain, std::optional<QString> email, QString name,
                                  std::optional<QString> phone);
    // GET "/master/notifications/ntfy/config".
    QCoro::Task<Json> obtenerConfiguracionNtfyMaster();
    // POST "/master/notifications/ntfy/send" with the body unchanged.
    QCoro::Task<Json> enviarNotificacionNtfyATenantAdmin(Json body);

    // An object reply unchanged; anything else under `data`.
    static Json _asMap(Json reply);

private:
    static QCoro::Task<Json> paginaDeTenants(HttpClient& client, int page, int perPage);

    HttpClient* client_;
};
