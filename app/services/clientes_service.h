#pragma once

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "core/json.h"

// Client of the backend's customer resource. Holds only the HTTP client it was built with.
class ClientesService {
public:
    explicit ClientesService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // GET "/clientes/clientesPOS": the reply object (its `clientes` lists the customers
    // offered at the point of sale). Never throws: any failure, and a reply that is not an
    // object, give an empty object.
    QCoro::Task<Json> obtenerClientesPOS();

private:
    HttpClient* client_;
};
