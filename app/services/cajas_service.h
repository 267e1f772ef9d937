#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// The paged-list replies of the register and cash-flow resources.
namespace cajas_envelope {
// {"data":[],"meta":{},"links":{}}: what a list read gives when it could not read.
Json empty();
// An object reply unchanged; any other body as {"data": body, "meta": {}, "links": {}}.
Json wrap(Json body);
}  // namespace cajas_envelope

// Client of the cash-register resource ("/cajas") and of the branch lookup. Holds only
// its HTTP client.
class CajasService {
public:
    explicit CajasService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // GET "/cajas" with `page` and `per_page` always, `q` when not empty, `sucursal_id`
    // and `caja_id` when given. Never fails: a failure gives the empty envelope.
    QCoro::Task<Json> obtenerCajas(int page, std::optional<QString> sucursalId, int perPage = 20, QString q = {},
                                   std::optional<qint64> cajaId = std::nullopt);
    // The same read with its failures passed on: the register screens tell an outage
    // from "no register" and from an empty list.
    QCoro::Task<Json> leerCajas(int page, std::optional<QString> sucursalId, int perPage = 20, QString q = {},
                                std::optional<qint64> cajaId = std::nullopt);
    // GET "/cajas/<id>": the record as decoded. Failures reach the caller.
    QCoro::Task<Json> obtenerCaja(qint64 id);
    // GET "/sucursales" (page 1, 100 a page): the branch list of the reply (its `data`, or
    // the reply itself when it is a list). Never fails: anything else gives an empty list.
    QCoro::Task<Json> obtenerSucursales();
    // POST "/cajas/store" and "/cajas/update/<id>" with the body as JSON: the decoded
    // reply. Failures reach the caller.
    QCoro::Task<Json> crearCaja(Json body);
    QCoro::Task<Json> editarCaja(qint64 id, Json body);

private:
    HttpClient* client_;
};
