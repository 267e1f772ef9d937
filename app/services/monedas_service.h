#pragma once

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// REST client of the currencies ("/monedas").
class MonedasService {
public:
    explicit MonedasService(HttpClient& client) : client_(&client) {}

    // GET "/monedas" without query: a list reply is copied as it is; an object gives its
    // `data` list (an empty list when that is no list); anything else an empty list. A
    // failed request reaches the caller.
    QCoro::Task<Json> listarMonedas();

private:
    HttpClient* client_;
};
