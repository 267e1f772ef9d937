#pragma once

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "core/json.h"

// Client of the backend's combos. Holds only the HTTP client it was built with.
class CombosService {
public:
    explicit CombosService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // GET "/pos/combos": the combos offered at the point of sale, as a list: the reply
    // itself when it is a list, its `data` when that is a list, else empty. HTTP errors
    // propagate.
    QCoro::Task<Json> listarCombosPos();

private:
    HttpClient* client_;
};
