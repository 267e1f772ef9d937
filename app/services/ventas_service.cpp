/*
 * Builds paths, queries and bodies for the sales endpoints, awaits the shared HTTP client and
 * shapes the replies. The two paged sales lists go through obtenerPagina, which checks the status;
 * most lookups check the shape of the reply, so that a wrong answer fails instead of looking like
 * an empty list. Most writes pass the decoded reply on unchecked. The edit lock calls share one
 * body builder, and nothing is remembered between calls, so the caller keeps the lock token.
 */
#include "services/ventas_service.h"

#include <stdexcept>

#include "core/json_cast.h"
#include "models/json_readers.h"

namespace {

QString idText(qint64 v) { return QString::number(v); }

// `tail` brings its own leading slash: ventaPath(7, "/abonar") gives "/ventas/7/abonar", and
// ventaPath(7) gives "/ventas/7". Routes with the id at the end, such as "/ventas/update/7", are
// put together where they are used.
QString ventaPath(qint64 id, const char* tail = nullptr) {
    QString p = QStringLiteral("/ventas/") + idText(id);
    if (tail) p += QLatin1String(tail);
    return p;
}

// Empty notes still travel, as an empty text, so the key is present in each request. toStdString()
// yields UTF-8, which keeps accented letters intact in the JSON.
Json notasBody(const QString& notas) {
    Json body = Json::object();
    body["notas"] = notas.toStdString();
    return body;
}

}  // namespace

// Path and query are taken by value so that the coroutine frame owns them while the request is
// pending.
QCoro::Task<Json> VentasService::obtenerPagina(QString path, QueryItems query) {
    HttpResponse r = co_await client_->get(path, std::move(query));
    // The list endpoints answer 200; anything else in 2xx (a 201 or 204 from a proxy or a
    // misrouted call) is not a page.
    if (r.status != 200) throw std::runtime_error(("Error HTTP " + QString::number(r.status)).toStdString());
    // A 200 whose body is no object still fails here, so callers get a map or an exception.
    co_return asStringKeyedMap(r.data);
}

QCoro::Task<Json> VentasService::obtenerVentas(QString busqueda, int page, FiltrosVentas f) {
    QueryItems q;
    q.append({QStringLiteral("page"), idText(page)});
    // Leaves empty texts out, so an unset filter puts no key in the query. With page 2, no search
    // text and default filters, the query is just page=2 and tipo_saldo=all.
    auto add = [&q](const char* key, const QString& value) {
        if (!value.isEmpty()) q.append({QString::fromLatin1(key), value});
    };
    add("busqueda", busqueda);
    add("sucursal", f.sucursal);
    add("vendedor", f.vendedor);
    add("estado", f.estado);
    add("fecha_desde", f.fechaDesde);
    add("fecha_hasta", f.fechaHasta);
    // Presence decides here, not the value: an id of 0 would be sent, while an unset one is left
    // out.
    if (f.clienteId) q.append({QStringLiteral("cliente_id"), idText(*f.clienteId)});
    add("tipo_saldo", f.tipoSaldo);
    add("tipo_registro", f.tipoRegistro);
    co_return co_await obtenerPagina(QStringLiteral("/ventas"), std::move(q));
}

QCoro::Task<Json> VentasService::obtenerVentasPorProducto(int page, qint64 productoId) {
    QueryItems q;
    q.append({QStringLiteral("page"), idText(page)});
    co_return co_await obtenerPagina(QStringLiteral("/ventas/producto/") + idText(productoId), std::move(q));
}

QCoro::Task<Json> VentasService::obtenerVenta(qint64 id) {
    HttpResponse r = co_await client_->get(ventaPath(id));
    // `data` is a member of a local, which co_return would copy without the explicit move; a large
    // sale would then be duplicated. The reply is passed on whatever its shape, so the caller has
    // to check it.
    co_return std::move(r.data);
}

QCoro::Task<Json> VentasService::obtenerFactura(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/ventas/factura/") + idText(id));
    co_return std::move(r.data);
}

QCoro::Task<Json> VentasService::listarVendedores(QString sucursal) {
    QueryItems q;
    q.append({QStringLiteral("sucursal"), queryText(sucursal)});
    HttpResponse r = co_await client_->get(QStringLiteral("/ventas/vendedores"), std::move(q));
    if (r.data.is_object()) {
        auto it = r.data.find("vendedores");
        // An object whose `vendedores` is missing or is no list falls through to the check below
        // and, being no array itself, fails there.
        if (it != r.data.end() && it->is_array()) co_return normalizeJson(*it);
    }
    // Anything else is a failed read, never "no sellers".
    if (!r.data.is_array()) json_readers::failInvalidReply();
    co_return normalizeJson(r.data);
}

QCoro::Task<Json> VentasService::obtenerMesas() {
    HttpResponse r = co_await client_->get(QStringLiteral("/mesas"));
    co_return asStringKeyedMap(json_readers::objectReply(r.data));
}

QCoro::Task<Json> VentasService::obtenerSucursales() {
    // A failure is passed on: read as "no branches", it would leave a user held to one
    // branch looking at every branch's sales.
    HttpResponse r = co_await client_->get(QStringLiteral("/gastos/sucursales"));
    co_return json_readers::listReply(r.data);
}

QCoro::Task<Json> VentasService::obtenerOrdenesCocina() {
    HttpResponse r = co_await client_->get(QStringLiteral("/ventas/cocina"), QueryItems{});
    if (r.data.is_array()) co_return asDynamicList(r.data);
    if (r.data.is_object()) {
        auto it = r.data.find("data");
        // An object without a `data` list drops to the throw below, just as a text or an empty
        // body does. An empty list is a valid answer and is returned as such.
        if (it != r.data.end() && it->is_array()) co_return asDynamicList(*it);
    }
    // Read as an empty board, a reply of another shape would say the kitchen has no orders.
    throw JsonReadError(QStringLiteral("La respuesta de cocina no trae la lista de órdenes"));
}

QCoro::Task<std::vector<HistoryEntry>> VentasService::listarHistorial(QString id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/ventas/") + id + QStringLiteral("/history"));
    if (!r.data.is_array()) throw std::runtime_error("Respuesta invalida del servidor");
    std::vector<HistoryEntry> out;
    out.reserve(r.data.size());
    // One entry that is no object makes asStringKeyedMap throw, so the whole history fails rather
    // than coming back with a gap. The entries keep the order of the reply.
    for (const Json& e : r.data) out.push_back(HistoryEntry::fromJson(asStringKeyedMap(e)));
    co_return out;
}

// Like the other writes that return `r.data` directly, this makes no check on the shape of the
// reply; a request that fails throws from the await, before anything is returned.
QCoro::Task<Json> VentasService::agregarVenta(Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/ventas/store"), std::move(body));
    co_return std::move(r.data);
}

QCoro::Task<Json> VentasService::editarVenta(qint64 id, Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/ventas/update/") + idText(id), std::move(body));
    co_return std::move(r.data);
}

// Same route as the JSON overload; the argument's type alone picks the multipart encoding.
QCoro::Task<Json> VentasService::editarVenta(qint64 id, MultipartForm form) {
    HttpResponse r = co_await client_->postForm(QStringLiteral("/ventas/update/") + idText(id), std::move(form));
    co_return std::move(r.data);
}

QCoro::Task<Json> VentasService::facturar(qint64 id, Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/ventas/facturar/") + idText(id), std::move(body));
    co_return std::move(r.data);
}

QCoro::Task<Json> VentasService::abonar(qint64 id, Json body) {
    HttpResponse r = co_await client_->post(ventaPath(id, "/abonar"), std::move(body));
    co_return std::move(r.data);
}

// Multipart twin of the call above, on the same path.
QCoro::Task<Json> VentasService::abonar(qint64 id, MultipartForm form) {
    HttpResponse r = co_await client_->postForm(ventaPath(id, "/abonar"), std::move(form));
    co_return std::move(r.data);
}

QCoro::Task<Json> VentasService::ajustarPagos(qint64 id, Json body) {
    HttpResponse r = co_await client_->post(QStringLiteral("/ventas/ajuste/") + idText(id), std::move(body));
    co_return std::move(r.data);
}

QCoro::Task<Json> VentasService::anularVenta(qint64 id, QString notas) {
    HttpResponse r = co_await client_->post(ventaPath(id, "/anular"), notasBody(notas));
    co_return std::move(r.data);
}

QCoro::Task<Json> VentasService::actualizarNotasVenta(qint64 id, QString notas) {
    HttpResponse r = co_await client_->post(ventaPath(id, "/notas"), notasBody(notas));
    co_return std::move(r.data);
}

QCoro::Task<Json> VentasService::eliminarVenta(qint64 id) {
    HttpResponse r = co_await client_->del(ventaPath(id));
    co_return std::move(r.data);
}

QCoro::Task<Json> VentasService::actualizarEstadoCocina(qint64 id, QString estadoCocina) {
    // Starting from an explicit object fixes the body's type before the key is set.
    Json body = Json::object();
    body["estado_cocina"] = estadoCocina.toStdString();
    HttpResponse r = co_await client_->post(ventaPath(id, "/estado-cocina"), std::move(body));
    // The status tells the outcome: a 2xx without an object body is still a change made.
    co_return r.data.is_object() ? asStringKeyedMap(r.data) : Json::object();
}

QCoro::Task<Json> VentasService::checkCombos(Json items) {
    Json body = Json::object();
    body["items"] = std::move(items);
    HttpResponse r = co_await client_->post(QStringLiteral("/pos/check-combos"), std::move(body));
    // Unlike the kitchen status call, a reply without an object is an error here, because the
    // caller needs its contents.
    co_return asStringKeyedMap(r.data);
}

// A token of "  abc " gives {"edit_lock_token":"abc"}, while no token or one of blanks gives {}.
// Starting from Json::object() matters for the second case: a default Json would be sent as null.
Json VentasService::editLockBody(const std::optional<QString>& token) {
    Json body = Json::object();
    if (token) {
        const QString t = token->trimmed();
        if (!t.isEmpty()) body["edit_lock_token"] = t.toStdString();
    }
    return body;
}

QCoro::Task<Json> VentasService::acquireEditLock(qint64 id, std::optional<QString> token) {
    HttpResponse r = co_await client_->post(ventaPath(id, "/edit-lock/acquire"), editLockBody(token));
    co_return asStringKeyedMap(r.data);
}

// The plain QString becomes an optional that is always set, so a blank token is dropped by the
// trimming in editLockBody, not by its test for presence.
QCoro::Task<Json> VentasService::heartbeatEditLock(qint64 id, QString token) {
    HttpResponse r = co_await client_->post(ventaPath(id, "/edit-lock/heartbeat"), editLockBody(token));
    co_return asStringKeyedMap(r.data);
}

QCoro::Task<void> VentasService::releaseEditLock(qint64 id, QString token) {
    // The reply is discarded; the caller learns only that the request succeeded or, through the
    // exception, that it failed.
    co_await client_->post(ventaPath(id, "/edit-lock/release"), editLockBody(token));
}
