/*
 * Sends transfers and reads their batches through its own client, and leaves the form's lookups to
 * DamagedStockService. Results pass through as decoded, except a single batch, which is converted
 * to a map with text keys. No method catches anything, so errors reach whoever awaits the task.
 */
#include "services/transferencia_inventario_service.h"

#include "core/json_cast.h"
#include "services/damaged_stock_service.h"

namespace {

const QString kTransferenciasPath = QStringLiteral("/transferencias-inventario");

}  // namespace

QCoro::Task<Json> TransferenciaInventarioService::transferirMasivo(Json body) {
    RequestOptions options;
    options.method = QStringLiteral("POST");
    options.path = kTransferenciasPath + QStringLiteral("/masiva");
    // The body is moved into the options and the options into the request, so a large batch is not
    // copied and neither may be used afterwards.
    options.json = std::move(body);
    HttpResponse r = co_await client_->request(std::move(options));
    co_return std::move(r.data);
}

QCoro::Task<Json> TransferenciaInventarioService::obtenerTransferencias(int page, QString q) {
    QueryItems query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QStringLiteral("20")});
    // Trimming comes before the test, so " pan " searches for "pan" and "  " sends no `q`.
    const QString busqueda = q.trimmed();
    if (!busqueda.isEmpty()) query.append({QStringLiteral("q"), busqueda});
    HttpResponse r = co_await client_->get(kTransferenciasPath, query);
    co_return std::move(r.data);
}

QCoro::Task<Json> TransferenciaInventarioService::obtenerTransferencia(QString loteId) {
    HttpResponse r = co_await client_->get(kTransferenciasPath + QLatin1Char('/') + loteId);
    co_return asStringKeyedMap(r.data);
}

QCoro::Task<Json> TransferenciaInventarioService::obtenerSucursales() {
    // The one reading of the products' lookup that every branch list shares.
    QCoro::Task<Json> read = DamagedStockService::sucursalesForaneas(*client_);
    co_return co_await std::move(read);
}

// Differs from the ingredient search only in the path; the search text is handed over untrimmed.
QCoro::Task<Json> TransferenciaInventarioService::buscarProductos(qint64 sucursalId, QString q) {
    QCoro::Task<Json> read = DamagedStockService::buscarItems(*client_, QStringLiteral("/compras/productos"), sucursalId, std::move(q));
    co_return co_await std::move(read);
}

QCoro::Task<Json> TransferenciaInventarioService::buscarIngredientes(qint64 sucursalId, QString q) {
    QCoro::Task<Json> read = DamagedStockService::buscarItems(*client_, QStringLiteral("/compras/ingredientes"), sucursalId, std::move(q));
    co_return co_await std::move(read);
}
