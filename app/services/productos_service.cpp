/*
 * Turns product operations into HTTP calls and hands back decoded JSON, history entries or export
 * rows. Several reads check the reply's shape and throw when it is wrong, while an image upload or
 * a stock adjustment accepts a 2xx of another shape, because the server has already acted. Two
 * paths do more than one request and its reply: the lookup tables may fetch the brands through
 * `MarcasService`, and the export takes raw bytes, parses them on a worker thread and resumes once
 * the rows are ready. The stock adjustment and transfer bodies come from static functions that
 * need no client.
 */
#include "services/productos_service.h"
#include "services/productos_export_rows.h"
#include "services/stock_bodies.h"
#include "models/json_readers.h"
#include "services/list_query.h"
#include "services/marcas_service.h"

#include <stdexcept>

#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {

QString num(qint64 v) { return QString::number(v); }

}  // namespace

QCoro::Task<Json> ProductosService::leerTablasForaneas(std::optional<qint64> sucursalId,
                                                       std::optional<qint64> categoriaId) {
    // An absent id leaves its parameter out altogether; with neither id the query is empty.
    QueryItems query;
    if (sucursalId) query.append({QStringLiteral("sucursal_id"), num(*sucursalId)});
    if (categoriaId) query.append({QStringLiteral("categoria_id"), num(*categoriaId)});

    HttpResponse r = co_await client_->get(QStringLiteral("/productos/foraneas"), query);
    // A reply that is no map of tables (an HTML page, a list) is a failed read.
    Json tablas = json_readers::objectReply(r.data);
    // `contains` must come first: `[]` on a missing key would insert a null `marcas` into the map.
    // An empty brand list is still a list, so it does not trigger the second read.
    if (!(tablas.contains("marcas") && tablas["marcas"].is_array())) {
        try {
            // Every page: a brand past the first page is offered too.
            const MarcasService marcas(*client_);
            // `marcas` is declared in the same block as the await, so it outlives the task that
            // runs on it.
            auto todas = marcas.todasLasMarcas(500);
            // The right side is evaluated before the assignment's left side, so a failed read
            // throws before `tablas` is touched and the other tables are returned as they came.
            tablas["marcas"] = co_await std::move(todas);
        } catch (const std::exception&) {
            // The brand list is a convenience: the forms work without it.
        }
    }
    co_return tablas;
}

QCoro::Task<Json> ProductosService::agregarProducto(MultipartForm form) {
    HttpResponse r = co_await client_->postForm(QStringLiteral("/productos/store"), std::move(form));
    co_return std::move(r.data);
}

QCoro::Task<Json> ProductosService::editarProducto(qint64 id, MultipartForm form) {
    HttpResponse r = co_await client_->postForm(QStringLiteral("/productos/update/") + num(id), std::move(form));
    co_return std::move(r.data);
}

QCoro::Task<Json> ProductosService::subirImagenesCatalogo(MultipartForm form, qint64 productoId) {
    HttpResponse r = co_await client_->postForm(
        QStringLiteral("/catalogo/productos/") + num(productoId) + QStringLiteral("/imagenes"), std::move(form));
    // The object test guards the key lookups, as `[]` with a text key throws on a list. A reply
    // without a `data` list gives an empty list, not an error: the images were already accepted.
    if (r.data.is_object() && r.data.contains("data") && r.data["data"].is_array()) co_return r.data["data"];
    co_return Json::array();
}

QCoro::Task<void> ProductosService::eliminarImagenCatalogo(qint64 imagenId, qint64 productoId) {
    // The arguments come image first, the path product first: image 7 of product 12 is
    // "/catalogo/productos/12/imagenes/7".
    co_await client_->del(QStringLiteral("/catalogo/productos/") + num(productoId) + QStringLiteral("/imagenes/") +
                          num(imagenId));
}

QCoro::Task<Json> ProductosService::obtenerMovimientosInventario(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/productos/") + num(id) + QStringLiteral("/movimientos"));
    if (!r.data.is_object()) throw std::runtime_error(kServidorRespuestaInvalida);
    co_return std::move(r.data);
}

// Five of the six parameters are texts, and `obtenerProductosExport` takes its filters in another
// order, so swapped arguments still compile.
QCoro::Task<Json> ProductosService::obtenerProductos(QString categoria, QString orden, int page, QString sucursal,
                                                     QString busqueda, QString marca) {
    ListQuery query;
    query.add("page", num(page)).add("sucursal", queryText(sucursal)).add("categoria", queryText(categoria));
    query.ifChosen("marca", marca).add("orden", queryText(orden)).ifSet("busqueda", busqueda);
    HttpResponse r = co_await client_->get(QStringLiteral("/productos"), query.take());
    // Both accepted reply shapes, the page object and the bare list, become the same `data` and
    // `meta` form here.
    co_return pageOrList(std::move(r.data), page);
}

QCoro::Task<ProductExportTable> ProductosService::obtenerProductosExport(QString busqueda, QString categoria,
                                                                         QString marca, QString sucursal) {
    ListQuery query;
    // Neither `page` nor `orden` is sent, since the export wants all matches. Branch and category
    // go through `ifSet` here, whereas the paged list adds them unconditionally.
    query.ifSet("busqueda", busqueda).ifSet("sucursal", sucursal).ifSet("categoria", categoria).ifChosen("marca", marca);

    RequestOptions options;
    options.method = QStringLiteral("GET");
    options.path = QStringLiteral("/productos/export");
    options.query = query.take();
    options.decodeJson = false;  // read below, keeping only what the file shows
    HttpResponse r = co_await client_->request(std::move(options));
    // Lower-casing lets "Application/JSON" match. A reply of another type, such as "text/html",
    // gives an empty table, while one declared as JSON that cannot be parsed throws further down.
    if (!r.contentType.toLower().contains("json")) co_return ProductExportTable();
    // Tens of thousands of products: read on a worker thread, the window keeps painting.
    QFuture<std::optional<ProductExportTable>> reading = QtConcurrent::run(readProductExportRows, std::move(r.raw));
    // Suspends without blocking the calling thread; the result may be taken without waiting only
    // after this.
    co_await reading;
    // Moves the table out instead of copying it. The future is no longer valid afterwards, so this
    // can be done only once.
    std::optional<ProductExportTable> rows = reading.takeResult();
    // No value means text that is not JSON or is nested too deeply. An empty table is a valid
    // result and passes.
    if (!rows) throw std::runtime_error("La respuesta del servidor no es JSON válido.");
    co_return std::move(*rows);
}

QCoro::Task<Json> ProductosService::obtenerProducto(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/productos/") + num(id));
    co_return std::move(r.data);
}

QCoro::Task<void> ProductosService::eliminarProducto(qint64 id) {
    co_await client_->del(QStringLiteral("/productos/") + num(id));
}

QCoro::Task<std::vector<HistoryEntry>> ProductosService::listarHistorial(QString id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/productos/") + id + QStringLiteral("/history"));
    // An empty list is a valid history and gives an empty vector; only a reply that is not a list
    // throws.
    if (!r.data.is_array()) throw std::runtime_error(kServidorRespuestaInvalida);
    std::vector<HistoryEntry> entries;
    entries.reserve(r.data.size());
    for (const Json& e : r.data) entries.push_back(HistoryEntry::fromJson(e));
    co_return entries;
}

Json ProductosService::ajusteStockBody(qint64 sucursalId, const QString& tipo, double cantidad, const QString& motivo,
                                       const QString& detalle, std::optional<double> precioCompra,
                                       std::optional<double> precio, std::optional<double> precioMayorista) {
    Json body = stockAdjustBody(sucursalId, tipo, cantidad, motivo, detalle);
    // The test is on presence, not on the number: a price of 0.0 is sent as 0.0, and an absent one
    // leaves its key out, so the request says nothing about that price.
    if (precioCompra) body["precio_compra"] = *precioCompra;
    if (precio) body["precio"] = *precio;
    if (precioMayorista) body["precio_mayorista"] = *precioMayorista;
    return body;
}

QCoro::Task<Json> ProductosService::ajustarStockProducto(qint64 id, qint64 sucursalId, QString tipo, double cantidad,
                                                         QString motivo, QString detalle,
                                                         std::optional<double> precioCompra,
                                                         std::optional<double> precio,
                                                         std::optional<double> precioMayorista) {
    HttpResponse r = co_await client_->post(
        QStringLiteral("/productos/") + num(id) + QStringLiteral("/ajustar-stock"),
        ajusteStockBody(sucursalId, tipo, cantidad, motivo, detalle, precioCompra, precio, precioMayorista));
    // A 2xx has moved the stock whatever its body: an unreadable one is no failure to retry.
    if (!r.data.is_object()) co_return Json::object();
    co_return std::move(r.data);
}

Json ProductosService::transferenciaBody(qint64 productoId, qint64 sucursalOrigenId, qint64 sucursalDestinoId,
                                         double cantidad, std::optional<QDate> fecha) {
    // The first argument is the key that `productoId` travels under; the rest of the body comes
    // from the shared transfer builder.
    return stockTransferBody("producto_id", productoId, sucursalOrigenId, sucursalDestinoId, cantidad, fecha);
}

QCoro::Task<void> ProductosService::transferirStock(qint64 productoId, qint64 sucursalOrigenId, qint64 sucursalDestinoId,
                                                    double cantidad, std::optional<QDate> fecha) {
    // The reply is dropped, so a caller learns of a failure only through the exception the request
    // raises.
    co_await client_->post(QStringLiteral("/productos/transferir"),
                           transferenciaBody(productoId, sucursalOrigenId, sucursalDestinoId, cantidad, fecha));
}

QCoro::Task<Json> ProductosService::producirProducto(qint64 id, qint64 sucursalId, double cantidad) {
    // Producing 1.5 units in branch 2 sends `{"sucursal_id": 2, "cantidad": 1.5}`; the product's
    // id travels in the path.
    Json body = Json::object();
    body["sucursal_id"] = sucursalId;
    body["cantidad"] = cantidad;
    HttpResponse r = co_await client_->post(QStringLiteral("/productos/producir/") + num(id), body);
    co_return std::move(r.data);
}

QCoro::Task<Json> ProductosService::leerProductosPOS() {
    HttpResponse r = co_await client_->get(QStringLiteral("/productos/productosPOS"));
    // Only the outer object is required here; a caller that needs `productos` has to look for the
    // key itself.
    if (!r.data.is_object()) throw std::runtime_error("El catálogo de productos no llegó como se esperaba");
    co_return std::move(r.data);
}

