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
    // a list whose first element is it). Any failure gives an empty object: the sale
    // editor reads the point value from it and must go on without settings.
    QCoro::Task<Json> getConfiguracion();
    // The same read with its failures passed on: the settings form must tell a failed
    // read from an empty record, or it would save blanks over the stored settings.
    QCoro::Task<Json> leerConfiguracion();
    // POST "/puntos/update/<id>" with the body as JSON: the decoded reply. Failures
    // reach the caller.
    QCoro::Task<Json> updateConfiguracion(qint64 id, Json body);

private:
    HttpClient* client_;
};
