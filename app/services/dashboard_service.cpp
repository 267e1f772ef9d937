/*
 * Fetches the home dashboard's summary for an optional span of dates and converts the reply into a
 * DashboardResumen.
 */
#include "services/dashboard_service.h"

#include <stdexcept>

#include "core/http_client.h"

QCoro::Task<dashboard_model::DashboardResumen> DashboardService::obtenerResumen(QString desde, QString hasta) {
    QueryItems query;
    if (!desde.isEmpty()) query.append({QStringLiteral("fecha_desde"), desde});
    if (!hasta.isEmpty()) query.append({QStringLiteral("fecha_hasta"), hasta});
    HttpResponse r = co_await client_->get(QStringLiteral("/dashboard/resumen"), std::move(query));
    // A 204 passes as a success elsewhere but fails here as "Error HTTP 204", before the body is
    // read.
    if (r.status != 200) throw std::runtime_error("Error HTTP " + std::to_string(r.status));
    co_return dashboard_model::DashboardResumen::fromMap(r.data);
}
