#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "models/dashboard_model.h"

class HttpClient;

// REST client of the home dashboard ("/dashboard/resumen").
class DashboardService {
public:
    explicit DashboardService(HttpClient& client) : client_(&client) {}

    // GET "/dashboard/resumen" with `fecha_desde` and `fecha_hasta` ("yyyy-MM-dd"), each only
    // when not empty. A 200 whose body is an object gives the summary; any other success
    // status fails with "Error HTTP <status>", a body that is no object with the reader's
    // error. HTTP failures pass through as HttpError.
    QCoro::Task<dashboard_model::DashboardResumen> obtenerResumen(QString desde, QString hasta);

private:
    HttpClient* client_;
};
