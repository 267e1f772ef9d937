#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// The paged-list replies of the register and cash-flow resources.
namespace cajas_envelope {
// An object reply unchanged; a list as {"data": list, "meta": {}, "links": {}}; anything
// else (an HTML page or an empty body handed back as text) fails the read
// (JsonReadError "Respuesta inválida del servidor").
Json wrap(Json body);
}  // namespace cajas_envelope

// Client of the cash-register resource ("/cajas") and of the branch lookup. Holds only
// its HTTP client.
class CajasService {
public:
    explicit CajasService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // GET "/cajas" with `page` and `per_page` always, `q` when not empty, `sucursal_id`
    // and `caja_id` when given. Failures reach the caller: the register screens tell an
    // outage from "no register" and from an empty list.
    QCoro::Task<Json> leerCajas(int page, std::optional<QString> sucursalId, int perPage = 20, QString q = {},
                                std::optional<qint64> cajaId = std::nullopt);
    // GET "/cajas/<id>": the record as decoded. Failures reach the caller.
    // The registers of every page of leerCajas (`perPage` a page) to the reply's last page
    // (lookup::todasLasPaginas): the records among each page's `data`, none for a page
    // without `data`. Failures reach the caller; a `data` that holds no list of records
    // fails with JsonReadError.
    QCoro::Task<Json> todasLasCajas(std::optional<QString> sucursalId, int perPage);
    QCoro::Task<Json> obtenerCaja(qint64 id);
    // GET "/sucursales", 100 a page, page after page to the last (lookup::todasLasPaginas):
    // the branches. Failures reach the caller; a reply that holds no list fails.
    QCoro::Task<Json> obtenerSucursales();
    // POST "/cajas/store" and "/cajas/update/<id>" with the body as JSON: the decoded
    // reply. Failures reach the caller.
    QCoro::Task<Json> crearCaja(Json body);
    QCoro::Task<Json> editarCaja(qint64 id, Json body);

private:
    HttpClient* client_;
};
