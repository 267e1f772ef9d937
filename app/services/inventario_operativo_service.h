#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// REST client of the operational inventory ("/inventario-operativo"): the items the
// business keeps for its own use, their lookup lists, stock entries and exits and
// movements. Failures (transport, a status outside 200–299) reach the caller; replies
// of the wrong shape are evened out as each call says.
class InventarioOperativoService {
public:
    explicit InventarioOperativoService(HttpClient& client) : client_(&client) {}

    // GET with `page`; `busqueda` when not empty, `categoria`/`sucursal` unless "all",
    // `solo_alertas=true` only when set. A map reply comes back as is; anything else as
    // one page of its rows (a list) or of none.
    QCoro::Task<Json> obtenerItems(int page, QString busqueda, QString categoria, QString sucursal, bool soloAlertas);
    // The reply when it is a map; anything else is a failed read.
    QCoro::Task<Json> obtenerForaneas();
    QCoro::Task<Json> crearItem(Json body);
    QCoro::Task<Json> actualizarItem(qint64 id, Json body);
    QCoro::Task<void> eliminarItem(qint64 id);
    // {"tipo", "cantidad", "motivo"} and the trimmed `detalle` only when something is left.
    QCoro::Task<Json> ajustarStock(qint64 id, QString tipo, Json cantidad, QString motivo, QString detalle);
    // The reply when it is a list; anything else is a failed read.
    QCoro::Task<Json> obtenerMovimientos(qint64 id);

private:
    HttpClient* client_;
};
