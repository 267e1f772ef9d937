/*
 * Forwards order reads and saves to the record service and returns its tasks directly; the list
 * query is built from the search text and the page.
 */
#include "services/pedidos_service.h"

QCoro::Task<Json> PedidosService::listarPedidos(QString busqueda, int page) {
    return records_.listar(RecordService::pageQuery(busqueda, page), RecordService::ListReply::Paged);
}

QCoro::Task<Json> PedidosService::obtenerPedido(qint64 id) { return records_.obtener(id); }

QCoro::Task<Json> PedidosService::crearPedido(Json body) { return records_.crear(std::move(body)); }

QCoro::Task<Json> PedidosService::actualizarPedido(qint64 id, Json body) {
    return records_.actualizar(id, std::move(body));
}
