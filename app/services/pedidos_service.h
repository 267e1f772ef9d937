#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the CRM orders ("/pedidos"). The list comes back as the record kit's
// paged reply; a read or a save must answer an object. There is no delete and no lookup
// endpoint. Failures reach the caller.
class PedidosService {
public:
    explicit PedidosService(HttpClient& client) : records_(client, QStringLiteral("/pedidos")) {}

    // `q` = the search trimmed (only when something is left), then `page`.
    QCoro::Task<Json> listarPedidos(QString busqueda, int page);
    QCoro::Task<Json> obtenerPedido(qint64 id);
    QCoro::Task<Json> crearPedido(Json body);
    QCoro::Task<Json> actualizarPedido(qint64 id, Json body);

private:
    RecordService records_;
};
