/*
 * Reads and writes of supplies take two separate paths. Reads call the client directly and return
 * the decoded body whatever its shape. Writes only choose a method, a path and perhaps a body,
 * then return the task of the private write, which sends the request and yields a Reply.
 */
#include "services/insumos_service.h"

#include "core/http_client.h"
#include "services/list_query.h"

QCoro::Task<Json> InsumosService::obtenerInsumos(QString busqueda, int page, int perPage) {
    ListQuery query;
    // No page wrapper is added to this reply, so a backend that answers with a bare list hands the
    // caller a bare list.
    query.add("page", QString::number(page)).add("per_page", QString::number(perPage)).ifSet("busqueda", busqueda);
    HttpResponse r = co_await client_->get(QStringLiteral("/insumos"), query.take());
    co_return std::move(r.data);
}

QCoro::Task<Json> InsumosService::obtenerInsumo(qint64 id) {
    HttpResponse r = co_await client_->get(QStringLiteral("/insumos/") + QString::number(id));
    co_return std::move(r.data);
}

// The arguments are taken by value because this is a coroutine: its own copies last while the send
// is suspended. Without a body, as in both deletes, neither JSON nor the Accept header is set
// here.
QCoro::Task<InsumosService::Reply> InsumosService::write(QString method, QString path, std::optional<Json> body) {
    RequestOptions options;
    options.method = method;
    options.path = path;
    if (body) {
        options.json = std::move(body);
        options.setHeader("Accept", "application/json");
    }
    QCoro::Task<Reply> send = sendTakingRefusals(*client_, std::move(options));
    co_return co_await std::move(send);
}

QCoro::Task<InsumosService::Reply> InsumosService::crearInsumo(Json body) {
    return write(QStringLiteral("POST"), QStringLiteral("/insumos/store"), std::move(body));
}

QCoro::Task<InsumosService::Reply> InsumosService::actualizarInsumo(qint64 id, Json body) {
    return write(QStringLiteral("POST"), QStringLiteral("/insumos/update/") + QString::number(id), std::move(body));
}

QCoro::Task<InsumosService::Reply> InsumosService::eliminarInsumo(qint64 id) {
    return write(QStringLiteral("DELETE"), QStringLiteral("/insumos/") + QString::number(id), std::nullopt);
}

QCoro::Task<InsumosService::Reply> InsumosService::registrarUsoInsumos(qint64 idVenta, Json insumos) {
    Json body = Json::object();
    body["id_venta"] = idVenta;
    // The key always holds a list: a null or an object passed as insumos goes out as [].
    body["insumos"] = insumos.is_array() ? std::move(insumos) : Json::array();
    return write(QStringLiteral("POST"), QStringLiteral("/insumos/registrar-uso"), std::move(body));
}

QCoro::Task<Json> InsumosService::historialVenta(qint64 idVenta) {
    HttpResponse r = co_await client_->get(QStringLiteral("/insumos/historial/") + QString::number(idVenta));
    co_return std::move(r.data);
}

QCoro::Task<InsumosService::Reply> InsumosService::eliminarUsoVenta(qint64 idUso) {
    // Use 5 is deleted at "/insumos/uso/5"; "/insumos/5" is the path by which eliminarInsumo
    // deletes a supply.
    return write(QStringLiteral("DELETE"), QStringLiteral("/insumos/uso/") + QString::number(idUso), std::nullopt);
}
