/*
 * Sends each ingredient operation as one HTTP request and hands back the decoded JSON, keeping
 * nothing between calls. List filters go through ListQuery, and the transfer and adjustment bodies
 * through builders shared with other stock code. The list, export, units and movements reads throw
 * on a reply of the wrong kind, while a stock adjustment turns it into an empty object. The single
 * read and the remaining saves that return a reply pass on whatever came, so their callers must
 * check its shape.
 */
#include "services/ingredientes_service.h"
#include "services/list_query.h"
#include "services/stock_bodies.h"

#include <stdexcept>

namespace {

// Id 7 gives "/ingredientes/7", and with the tail "/movimientos" it gives
// "/ingredientes/7/movimientos". The tail brings its own leading slash.
QString ingredientesPath(qint64 id, const char* tail = "") {
    return QStringLiteral("/ingredientes/") + QString::number(id) + QLatin1String(tail);
}

}  // namespace

QCoro::Task<Json> IngredientesService::obtenerIngredientes(int page, QString sucursal, QString tipo, QString busqueda,
                                                           int perPage) {
    ListQuery query;
    query.add("page", QString::number(page)).add("sucursal", queryText(sucursal)).ifSet("busqueda", busqueda);
    // Only "all" keeps the key out; an empty tipo still adds it, unlike in the export, which
    // leaves out both.
    if (tipo != QLatin1String("all")) query.add("tipo", queryText(tipo));
    query.add("per_page", QString::number(perPage));
    HttpResponse r = co_await client_->get(QStringLiteral("/ingredientes"), query.take());
    // The page asked for is passed along to label a bare list: 3 rows read for page 2 become
    // current_page 2, last_page 1 and total 3.
    co_return pageOrList(std::move(r.data), page);
}

QCoro::Task<Json> IngredientesService::obtenerIngredientesExport(QString busqueda, QString sucursal, QString tipo) {
    ListQuery query;
    // The two filters treat "all" differently: ifSet sends it for sucursal, while ifChosen drops
    // it for tipo. An empty value stays out in both.
    query.ifSet("busqueda", busqueda).ifSet("sucursal", sucursal).ifChosen("tipo", tipo);
    HttpResponse r = co_await client_->get(QStringLiteral("/ingredientes/export"), query.take());
    // The key is looked up only once the reply is known to be an object. An object whose
    // "ingredientes" is missing or no list falls through to the throw below, since it is not an
    // array either.
    if (r.data.is_object() && r.data.contains("ingredientes") && r.data["ingredientes"].is_array())
        co_return r.data["ingredientes"];
    // Anything else is a failed read: an export of it would be an empty file.
    if (!r.data.is_array()) throw std::runtime_error(kServidorRespuestaInvalida);
    co_return std::move(r.data);
}

QCoro::Task<Json> IngredientesService::obtenerIngrediente(qint64 id) {
    HttpResponse r = co_await client_->get(ingredientesPath(id));
    co_return std::move(r.data);
}

QCoro::Task<Json> IngredientesService::leerUnidades() {
    HttpResponse r = co_await client_->get(QStringLiteral("/ingredientes/unidades"));
    if (!r.data.is_array()) throw std::runtime_error("La lista de unidades no llegó como se esperaba");
    co_return std::move(r.data);
}

QCoro::Task<Json> IngredientesService::agregarIngrediente(MultipartForm form) {
    // The form is moved into the request, so it is spent after one send; a second attempt needs a
    // form built anew.
    HttpResponse r = co_await client_->postForm(QStringLiteral("/ingredientes/store"), std::move(form));
    co_return std::move(r.data);
}

QCoro::Task<Json> IngredientesService::editarIngrediente(qint64 id, MultipartForm form) {
    HttpResponse r =
        co_await client_->postForm(QStringLiteral("/ingredientes/update/") + QString::number(id), std::move(form));
    co_return std::move(r.data);
}

Json IngredientesService::produccionBody(qint64 sucursalId, double lotes) {
    Json body = Json::object();
    body["sucursal_id"] = sucursalId;
    body["lotes"] = lotes;  // a real: written with its decimal point (2 batches go as 2.0)
    return body;
}

QCoro::Task<Json> IngredientesService::producir(qint64 id, qint64 sucursalId, double lotes) {
    // The ingredient's id travels in the path alone; the body holds just the branch and the
    // batches.
    HttpResponse r = co_await client_->post(QStringLiteral("/ingredientes/producir/") + QString::number(id),
                                            produccionBody(sucursalId, lotes));
    co_return std::move(r.data);
}

Json IngredientesService::transferenciaBody(qint64 ingredienteId, qint64 sucursalOrigenId, qint64 sucursalDestinoId,
                                            double cantidad, std::optional<QDate> fecha) {
    return stockTransferBody("ingrediente_id", ingredienteId, sucursalOrigenId, sucursalDestinoId, cantidad, fecha);
}

QCoro::Task<void> IngredientesService::transferir(qint64 ingredienteId, qint64 sucursalOrigenId, qint64 sucursalDestinoId,
                                                  double cantidad, std::optional<QDate> fecha) {
    // The reply is dropped, so the caller learns of a failure only through an exception from the
    // client; a plain return means the post did not throw.
    co_await client_->post(QStringLiteral("/ingredientes/transferir"),
                           transferenciaBody(ingredienteId, sucursalOrigenId, sucursalDestinoId, cantidad, fecha));
}

Json IngredientesService::ajusteBody(qint64 sucursalId, const QString& tipo, double cantidad, const QString& motivo,
                                     const QString& detalle) {
    return stockAdjustBody(sucursalId, tipo, cantidad, motivo, detalle);
}

QCoro::Task<Json> IngredientesService::ajustarStockIngrediente(qint64 id, qint64 sucursalId, QString tipo, double cantidad,
                                                               QString motivo, QString detalle) {
    HttpResponse r = co_await client_->post(ingredientesPath(id, "/ajustar-stock"),
                                            ajusteBody(sucursalId, tipo, cantidad, motivo, detalle));
    // A 2xx has moved the stock whatever its body: an unreadable one is no failure to retry.
    if (!r.data.is_object()) co_return Json::object();
    co_return std::move(r.data);
}

QCoro::Task<Json> IngredientesService::obtenerMovimientosIngrediente(qint64 id) {
    HttpResponse r = co_await client_->get(ingredientesPath(id, "/movimientos"));
    // This resource wraps its movements in an object, so a bare list is refused here, whereas the
    // operational inventory's movements must be a list.
    if (!r.data.is_object()) throw std::runtime_error(kServidorRespuestaInvalida);
    co_return std::move(r.data);
}
