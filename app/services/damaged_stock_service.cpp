/*
 * Reads and changes the quarantine of damaged stock, and holds the static branch and item lookups
 * that other clients can share. Reads return the reply's data and leave failed statuses to the
 * client to raise. The four writes pass through write, which returns refusals as a Reply, so their
 * callers must look at the status before taking a change as done.
 */
#include "services/damaged_stock_service.h"

#include "models/json_readers.h"

#include <stdexcept>

#include "core/http_client.h"
#include "core/json_cast.h"
#include "services/list_query.h"

namespace {

const QString kDamagedStockPath = QStringLiteral("/damaged-stock");

}  // namespace

const QString DamagedStockService::kReporteInvalido =
    QStringLiteral("Respuesta inválida del reporte de inventario dañado");

QCoro::Task<Json> DamagedStockService::obtenerDamagedStock(QString busqueda, QString etapa, QString itemType,
                                                           int page, QString resultado, QString sucursalId) {
    ListQuery q;
    // Page and size go first and the order last, with empty filters dropping out in between: page
    // 2 with only etapa "x" sends page=2, per_page=20, etapa=x and then orden.
    q.add("page", QString::number(page)).add("per_page", QStringLiteral("20"));
    q.ifSet("busqueda", busqueda).ifSet("sucursal_id", sucursalId).ifSet("item_type", itemType);
    q.ifSet("etapa", etapa).ifSet("resultado", resultado).add("orden", QStringLiteral("Fecha creado Desc"));
    HttpResponse r = co_await client_->get(kDamagedStockPath, q.take());
    co_return std::move(r.data);
}

QCoro::Task<Json> DamagedStockService::obtenerDamagedStockPorId(qint64 id) {
    HttpResponse r = co_await client_->get(kDamagedStockPath + QLatin1Char('/') + QString::number(id));
    co_return std::move(r.data);
}

// A refusal such as a 422 comes back as a Reply with its status instead of being raised. The body
// is optional because the delete sends none.
QCoro::Task<DamagedStockService::Reply> DamagedStockService::write(QString method, QString path,
                                                                   std::optional<Json> body) {
    RequestOptions options;
    options.method = std::move(method);
    options.path = std::move(path);
    options.json = std::move(body);
    options.setHeader("Accept", "application/json");
    QCoro::Task<Reply> send = sendTakingRefusals(*client_, std::move(options));
    co_return co_await std::move(send);
}

QCoro::Task<DamagedStockService::Reply> DamagedStockService::ingresarACuarentena(Json body) {
    return write(QStringLiteral("POST"), kDamagedStockPath + QStringLiteral("/ingresar"), std::move(body));
}

QCoro::Task<DamagedStockService::Reply> DamagedStockService::actualizarDamagedStock(qint64 id, Json body) {
    return write(QStringLiteral("POST"), kDamagedStockPath + QStringLiteral("/update/") + QString::number(id),
                 std::move(body));
}

QCoro::Task<DamagedStockService::Reply> DamagedStockService::resolverStock(qint64 id, Json body) {
    return write(QStringLiteral("POST"), kDamagedStockPath + QStringLiteral("/resolver/") + QString::number(id),
                 std::move(body));
}

QCoro::Task<DamagedStockService::Reply> DamagedStockService::eliminarDamagedStock(qint64 id) {
    return write(QStringLiteral("DELETE"), kDamagedStockPath + QLatin1Char('/') + QString::number(id), std::nullopt);
}

// Takes the client and path as arguments so that purchases can search their own items under the
// same rules. The client is held by reference and must stay alive until the request ends; path and
// q are the coroutine's own copies.
QCoro::Task<Json> DamagedStockService::buscarItems(HttpClient& client, QString path, qint64 sucursalId, QString q) {
    QueryItems query;
    query.append({QStringLiteral("sucursal_id"), QString::number(sucursalId)});
    query.append({QStringLiteral("q"), queryText(q)});
    HttpResponse r = co_await client.get(path, query);
    // A 2xx reply such as {"message": "x"} stops here, so it is never shown as a search without
    // matches.
    if (!r.data.is_array()) json_readers::failInvalidReply();
    co_return std::move(r.data);
}

QCoro::Task<Json> DamagedStockService::buscarProductos(qint64 sucursalId, QString q) {
    QCoro::Task<Json> read = buscarItems(*client_, kDamagedStockPath + QStringLiteral("/productos"), sucursalId, std::move(q));
    co_return co_await std::move(read);
}

QCoro::Task<Json> DamagedStockService::buscarIngredientes(qint64 sucursalId, QString q) {
    QCoro::Task<Json> read = buscarItems(*client_, kDamagedStockPath + QStringLiteral("/ingredientes"), sucursalId, std::move(q));
    co_return co_await std::move(read);
}

Json DamagedStockService::sucursalesDeForaneas(const Json& reply) {
    // A reply that is no map of tables, or whose branches are no list, is a failed read:
    // never "no branches". A map without branches has none.
    const Json& sucursales = fieldOrNull(json_readers::objectReply(reply), "sucursales");
    // {} and {"sucursales": null} both give [], while {"sucursales": {"id": 1}} goes on to the
    // next check and fails.
    if (sucursales.is_null()) return Json::array();
    if (!sucursales.is_array()) json_readers::failInvalidReply();
    // Returned as a copy: the reference points into reply, which the caller may drop once this
    // returns.
    return sucursales;
}

QCoro::Task<Json> DamagedStockService::sucursalesForaneas(HttpClient& client) {
    HttpResponse r = co_await client.get(QStringLiteral("/productos/foraneas"));
    co_return sucursalesDeForaneas(r.data);
}

QCoro::Task<Json> DamagedStockService::obtenerSucursales() {
    QCoro::Task<Json> read = sucursalesForaneas(*client_);
    co_return co_await std::move(read);
}

QCoro::Task<Json> DamagedStockService::obtenerReporteProductosDanados(QString fechaDesde, QString fechaHasta,
                                                                      QString proveedorId) {
    QueryItems q;
    // Unlike the stock list's filters, both dates are sent even when empty, and "all" drops the
    // supplier filter instead of being passed on.
    q.append({QStringLiteral("fecha_desde"), queryText(fechaDesde)});
    q.append({QStringLiteral("fecha_hasta"), queryText(fechaHasta)});
    if (!proveedorId.isEmpty() && proveedorId != QLatin1String("all"))
        q.append({QStringLiteral("proveedor_id"), queryText(proveedorId)});
    HttpResponse r = co_await client_->get(kDamagedStockPath + QStringLiteral("/reporte-productos"), q);
    // A 2xx holding a list or plain text fails with the report's own message, not with the general
    // invalid-reply error of the lookups.
    if (!r.data.is_object()) throw std::runtime_error(kReporteInvalido.toStdString());
    co_return std::move(r.data);
}
