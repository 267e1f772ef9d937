/*
 * Fetches reports and lets through replies that are JSON objects. The GET reports build their
 * query, most of it from one date-range helper, and end in obtenerReporte, which sends it and
 * checks the reply. The attribute sales report is a POST with a JSON body, so it sends its own
 * request and repeats the same check.
 */
#include "services/reportes_service.h"

#include <stdexcept>

#include "core/http_client.h"
#include "models/json_readers.h"

namespace {
// The filter's text as a whole number, JSON null when it is none.
Json reportesIdFiltro(const QString& text) {
    // "12" becomes the number 12 and "abc" becomes null. Callers skip empty texts first, so a null
    // in the body means a text that was no integer, while a missing key means no filter.
    const std::optional<qint64> n = json_readers::parseInteger(text);
    return n ? Json(*n) : Json(nullptr);
}

// The date range of a report's query.
QueryItems reportesRango(const QString& fechaDesde, const QString& fechaHasta) {
    // Both pairs are present even for empty dates. The balance report appends its branch after
    // them, which keeps the dates first in the query.
    return {{QStringLiteral("fecha_desde"), queryText(fechaDesde)}, {QStringLiteral("fecha_hasta"), queryText(fechaHasta)}};
}
}  // namespace

QCoro::Task<Json> ReportesService::obtenerVentasPorAtributos(Json atributos, std::optional<QString> categoriaId,
                                                             QString fechaDesde, QString fechaHasta,
                                                             std::optional<QString> marcaId) {
    Json body = Json::object();
    body["fecha_desde"] = fechaDesde.toStdString();
    body["fecha_hasta"] = fechaHasta.toStdString();
    // The presence test has to come before the dereference.
    if (categoriaId && !categoriaId->isEmpty()) body["categoria_id"] = reportesIdFiltro(*categoriaId);
    if (marcaId && !marcaId->isEmpty()) body["marca_id"] = reportesIdFiltro(*marcaId);
    body["atributos"] = std::move(atributos);
    HttpResponse r = co_await client_->post(QStringLiteral("/reportes/ventas-atributos"), body);
    if (!r.data.is_object()) throw std::runtime_error("Respuesta inválida del reporte");
    co_return std::move(r.data);
}

// Path and query are taken by value because this is a coroutine: its frame owns them while the
// request runs. The public methods that call it are plain functions that return its task at once,
// and their own locals are gone by the time the reply arrives.
QCoro::Task<Json> ReportesService::obtenerReporte(QString path, QueryItems query) {
    HttpResponse r = co_await client_->get(path, std::move(query));
    // An HTTP failure has already left through the co_await above, so this catches successful
    // replies of another shape, such as a list or null.
    if (!r.data.is_object()) throw std::runtime_error("Respuesta inválida del reporte");
    co_return std::move(r.data);
}

QCoro::Task<Json> ReportesService::obtenerDetallesVentas(QString fechaDesde, QString fechaHasta) {
    return obtenerReporte(QStringLiteral("/reportes/detalles-ventas"), reportesRango(fechaDesde, fechaHasta));
}

QCoro::Task<Json> ReportesService::obtenerVentasFacturas(QString fechaDesde, QString fechaHasta) {
    return obtenerReporte(QStringLiteral("/reportes/ventas-facturas"), reportesRango(fechaDesde, fechaHasta));
}

QCoro::Task<Json> ReportesService::obtenerComprasGastos(QString fechaDesde, QString fechaHasta) {
    return obtenerReporte(QStringLiteral("/reportes/compras-gastos"), reportesRango(fechaDesde, fechaHasta));
}

QCoro::Task<Json> ReportesService::obtenerGanancias(QString fechaDesde, QString fechaHasta) {
    return obtenerReporte(QStringLiteral("/reportes/ganancias"), reportesRango(fechaDesde, fechaHasta));
}

QCoro::Task<Json> ReportesService::obtenerClientesSaldoFavor(QString busqueda) {
    QueryItems query;
    // " ana " is sent as "ana", and a text of blanks alone counts as no search.
    const QString q = busqueda.trimmed();
    if (!q.isEmpty()) query.append({QStringLiteral("q"), q});
    return obtenerReporte(QStringLiteral("/reportes/clientes-saldo-favor"), std::move(query));
}

QCoro::Task<Json> ReportesService::obtenerBalanceIngredientesProductos(QString fechaDesde, QString fechaHasta,
                                                                       QString sucursalId) {
    QueryItems query = reportesRango(fechaDesde, fechaHasta);
    if (!sucursalId.isEmpty() && sucursalId != QStringLiteral("all"))
        query.append({QStringLiteral("sucursal_id"), queryText(sucursalId)});
    return obtenerReporte(QStringLiteral("/reportes/balance-ingredientes-productos"), std::move(query));
}
