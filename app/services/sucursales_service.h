#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// Client of the branch resource ("/sucursales"). Holds only its HTTP client.
class SucursalesService {
public:
    explicit SucursalesService(HttpClient& client) : client_(&client) {}

    // GET "/sucursales" with `page`, `per_page` and `busqueda` when not empty. An object
    // reply comes back unchanged, any other body as its `data`; never fails (a failure
    // gives the empty envelope).
    QCoro::Task<Json> obtenerSucursales(QString busqueda = {}, int page = 1, int perPage = 10);

private:
    HttpClient* client_;
};
