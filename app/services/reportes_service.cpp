#include "services/reportes_service.h"

#include <stdexcept>

#include "core/http_client.h"
#include "models/json_readers.h"

namespace {
// The filter's text as a whole number, JSON null when it is none.
Json reportesIdFiltro(const QString& text) {
    const std::optional<qint64> n = json_readers::parseInteger(text);
    return n ? Json(*n) : Json(nullptr);
}
}  // namespace

QCoro::Task<Json> ReportesService::obtenerVentasPorAtributos(Json atributos, std::optional<QString> categoriaId,
                                                             QString fechaDesde, QString fechaHasta,
                                                             std::optional<QString> marcaId) {
    Json body = Json::object();
    body["fecha_desde"] = fechaDesde.toStdString();
    body["fecha_hasta"] = fechaHasta.toStdString();
    if (categoriaId && !categoriaId->isEmpty()) body["categoria_id"] = reportesIdFiltro(*categoriaId);
    if (marcaId && !marcaId->isEmpty()) body["marca_id"] = reportesIdFiltro(*marcaId);
    body["atributos"] = std::move(atributos);
    HttpResponse r = co_await client_->post(QStringLiteral("/reportes/ventas-atributos"), body);
    if (!r.data.is_object()) throw std::runtime_error("Respuesta inválida del reporte");
    co_return std::move(r.data);
}
