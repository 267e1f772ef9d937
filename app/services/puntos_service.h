#pragma once

#include <QtGlobal>
#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// Client of the loyalty-points settings record ("/puntos"). Holds only its HTTP client.
class PuntosService {
public:
    explicit PuntosService(HttpClient& client) : client_(&client) {}

    // GET "/puntos/configuracion": the decoded reply unchanged (the settings object, or
    // a list whose first element is it), its failures passed on: the settings form must
    // tell a failed read from an empty record, or it would save blanks over the stored
    // settings, and the sale editor must not take a failed read for points worth nothing.
    QCoro::Task<Json> leerConfiguracion();
    // POST "/puntos/update/<id>" with the body as JSON: the decoded reply. Failures
    // reach the caller.
    QCoro::Task<Json> updateConfiguracion(qint64 id, Json body);

private:
    HttpClient* client_;
};
