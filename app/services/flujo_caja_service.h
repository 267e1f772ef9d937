#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// Client of the cash-flow resource ("/flujo-caja"): the periods of work of the registers.
// Holds only its HTTP client.
class FlujoCajaService {
public:
    explicit FlujoCajaService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // GET "/flujo-caja" with `page` and `per_page` always, then `estado`, `caja_id` and
    // `sucursal_id` only when given; a list reply comes back as the `data` of the envelope.
    // Failures reach the caller: an outage is told, not shown as "Total: 0".
    QCoro::Task<Json> leerFlujos(std::optional<QString> estado, int page, std::optional<QString> sucursalId,
                                 std::optional<qint64> cajaId = std::nullopt, int perPage = 20);
    // GET "/flujo-caja/actual?caja_id=<id>": the decoded body (an object with a non-null
    // `id` is the register's open flow). Failures reach the caller.
    QCoro::Task<Json> obtenerFlujoActual(qint64 cajaId);
    // GET "/flujo-caja/<id>" and "/flujo-caja/conteo/<id>". Failures reach the caller.
    QCoro::Task<Json> obtenerFlujo(qint64 id);
    QCoro::Task<Json> obtenerFlujoConteo(qint64 id);
    // POST "/flujo-caja/abrir", "/flujo-caja/cerrar/<id>" and "/flujo-caja/update/<id>"
    // with the body as JSON: the decoded reply. Failures reach the caller.
    QCoro::Task<Json> abrir(Json body);
    QCoro::Task<Json> cerrar(qint64 id, Json body);
    QCoro::Task<Json> editarFlujo(qint64 id, Json body);

private:
    QCoro::Task<Json> getJson(QString path);
    QCoro::Task<Json> postJson(QString path, Json body);

    HttpClient* client_;
};
