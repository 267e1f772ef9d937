#pragma once

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "core/json.h"

// Client of the backend's combos. Holds only the HTTP client it was built with and
// catches nothing: transport failures and HTTP errors reach the caller.
class CombosService {
public:
    explicit CombosService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // GET "/combos" and GET "/pos/combos": the combos as a list: the reply itself when it
    // is a list, its `data` when that is a list, else empty. The elements are passed on
    // unchecked; callers keep the objects.
    QCoro::Task<Json> listarCombos();
    QCoro::Task<Json> listarCombosPos();

    // The reply must be an object; any other reply is a type error.
    QCoro::Task<Json> obtenerCombo(qint64 id);
    // The record stored (postStored): a 2xx is a stored combo whatever its body.
    QCoro::Task<Json> crearCombo(Json body);
    QCoro::Task<Json> actualizarCombo(qint64 id, Json body);
    // The reply object (its `message` is shown), or an empty object for any other reply.
    QCoro::Task<Json> eliminarCombo(qint64 id);

    // The list inside a list reply (the reply, or its `data`), as the two list calls read
    // it; a reply that holds none fails the read (JsonReadError "Respuesta inválida del
    // servidor").
    static Json listaDeCombos(const Json& reply);

private:
    HttpClient* client_;
};
