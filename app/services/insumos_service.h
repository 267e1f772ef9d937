#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/write_reply.h"

class HttpClient;

// REST client of the supplies ("/insumos") and of their use in sales. Every call hands back
// the decoded reply body unchanged; no typed record, no state.
class InsumosService {
public:
    using Reply = WriteReply;

    explicit InsumosService(HttpClient& client) : client_(&client) {}

    // GET "/insumos" with `page`, `per_page` and `busqueda` (only when not empty, untrimmed).
    QCoro::Task<Json> obtenerInsumos(QString busqueda, int page, int perPage);
    QCoro::Task<Json> obtenerInsumo(qint64 id);
    QCoro::Task<Reply> crearInsumo(Json body);
    QCoro::Task<Reply> actualizarInsumo(qint64 id, Json body);
    QCoro::Task<Reply> eliminarInsumo(qint64 id);
    // POST "/insumos/registrar-uso" with {"id_venta": <id>, "insumos": [<uses in order>]}.
    QCoro::Task<Reply> registrarUsoInsumos(qint64 idVenta, Json insumos);
    QCoro::Task<Json> historialVenta(qint64 idVenta);
    QCoro::Task<Reply> eliminarUsoVenta(qint64 idUso);

private:
    QCoro::Task<Reply> write(QString method, QString path, std::optional<Json> body);

    HttpClient* client_;
};
