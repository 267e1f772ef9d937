/*
 * Builds the paths, queries and bodies of the operational inventory and sends each as one request.
 * The reads differ in what they accept: the item list takes an object or a bare list, the lookup
 * lists need an object, and the movements need a list. Creating, updating and adjusting return the
 * decoded reply unchecked, and deleting returns nothing.
 */
#include "services/inventario_operativo_service.h"
#include "models/json_readers.h"

#include "core/http_client.h"

namespace {
const QString kInventarioOperativo = QStringLiteral("/inventario-operativo");
// Id 9 gives "/inventario-operativo/9", the base for deleting, adjusting and movements. Updating
// does not use it, as its id comes last, after "/update/".
QString itemOperativoPath(qint64 id) { return kInventarioOperativo + QLatin1Char('/') + QString::number(id); }
}  // namespace

QCoro::Task<Json> InventarioOperativoService::obtenerItems(int page, QString busqueda, QString categoria,
                                                           QString sucursal, bool soloAlertas) {
    QueryItems query;
    query.append({QStringLiteral("page"), QString::number(page)});
    if (!busqueda.isEmpty()) query.append({QStringLiteral("busqueda"), busqueda});
    // Only the exact text "all" leaves the filter out; an empty categoria or sucursal still adds
    // its key.
    if (categoria != QLatin1String("all")) query.append({QStringLiteral("categoria"), queryText(categoria)});
    if (sucursal != QLatin1String("all")) query.append({QStringLiteral("sucursal"), queryText(sucursal)});
    if (soloAlertas) query.append({QStringLiteral("solo_alertas"), QStringLiteral("true")});
    HttpResponse r = co_await client_->get(kInventarioOperativo, query);
    if (r.data.is_object()) co_return std::move(r.data);
    // A bare list is one page; any other reply (an HTML page, an empty body) is a failed
    // read, never an empty list.
    if (!r.data.is_array()) json_readers::failInvalidReply();
    Json data = r.data;
    // This must come before data is moved into the result, because total is counted from it. A
    // list of 3 rows asked for as page 2 gives current_page 2, last_page 1, total 3.
    Json meta = {{"current_page", page}, {"last_page", 1}, {"total", data.size()}};
    co_return Json{{"data", std::move(data)}, {"meta", std::move(meta)}};
}

QCoro::Task<Json> InventarioOperativoService::obtenerForaneas() {
    HttpResponse r = co_await client_->get(kInventarioOperativo + QStringLiteral("/foraneas"));
    co_return json_readers::objectReply(r.data);
}

QCoro::Task<Json> InventarioOperativoService::crearItem(Json body) {
    HttpResponse r = co_await client_->post(kInventarioOperativo + QStringLiteral("/store"), std::move(body));
    co_return std::move(r.data);
}

QCoro::Task<Json> InventarioOperativoService::actualizarItem(qint64 id, Json body) {
    HttpResponse r =
        co_await client_->post(kInventarioOperativo + QStringLiteral("/update/") + QString::number(id), std::move(body));
    co_return std::move(r.data);
}

QCoro::Task<void> InventarioOperativoService::eliminarItem(qint64 id) { co_await client_->del(itemOperativoPath(id)); }

QCoro::Task<Json> InventarioOperativoService::ajustarStock(qint64 id, QString tipo, Json cantidad, QString motivo,
                                                           QString detalle) {
    Json body = Json::object();
    body["tipo"] = tipo.toStdString();
    // The quantity arrives as Json and goes out as the caller made it, whole or real; nothing here
    // checks its kind or sign.
    body["cantidad"] = std::move(cantidad);
    body["motivo"] = motivo.toStdString();
    // " roto " is sent as "roto", and a detalle of blanks alone adds no key. The motivo is neither
    // trimmed nor left out when empty.
    const QString d = detalle.trimmed();
    if (!d.isEmpty()) body["detalle"] = d.toStdString();
    HttpResponse r = co_await client_->post(itemOperativoPath(id) + QStringLiteral("/ajustar-stock"), std::move(body));
    co_return std::move(r.data);
}

QCoro::Task<Json> InventarioOperativoService::obtenerMovimientos(qint64 id) {
    HttpResponse r = co_await client_->get(itemOperativoPath(id) + QStringLiteral("/movimientos"));
    if (!r.data.is_array()) json_readers::failInvalidReply();
    co_return std::move(r.data);
}
