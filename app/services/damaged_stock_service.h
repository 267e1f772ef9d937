#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/write_reply.h"

class HttpClient;

// Client of the damaged-stock quarantine ("/damaged-stock"). Reads raise on any status
// outside 200–299; the four writes send `Accept` JSON, follow no redirect and hand back
// every reply below 500 with its status. Nothing here catches a failure of the transport.
class DamagedStockService {
public:
    using Reply = WriteReply;

    explicit DamagedStockService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // GET "/damaged-stock": `page`, `per_page` "20", then `busqueda`, `sucursal_id`,
    // `item_type`, `etapa`, `resultado` each only when not empty ("all" goes as it is),
    // and `orden` "Fecha creado Desc" last.
    QCoro::Task<Json> obtenerDamagedStock(QString busqueda, QString etapa, QString itemType, int page,
                                          QString resultado, QString sucursalId);
    QCoro::Task<Json> obtenerDamagedStockPorId(qint64 id);
    QCoro::Task<Reply> ingresarACuarentena(Json body);
    QCoro::Task<Reply> actualizarDamagedStock(qint64 id, Json body);
    QCoro::Task<Reply> resolverStock(qint64 id, Json body);
    QCoro::Task<Reply> eliminarDamagedStock(qint64 id);
    // The item searches: `sucursal_id` and `q` (untrimmed); a reply that is no list is a failed read.
    QCoro::Task<Json> buscarProductos(qint64 sucursalId, QString q);
    QCoro::Task<Json> buscarIngredientes(qint64 sucursalId, QString q);
    QCoro::Task<Json> obtenerSucursales();
    // GET "/damaged-stock/reporte-productos": the dates unchanged, `proveedor_id` unless
    // empty or "all". A reply that is no object fails with a fixed text.
    QCoro::Task<Json> obtenerReporteProductosDanados(QString fechaDesde, QString fechaHasta, QString proveedorId);

    // The branches of the products' lookups ("/productos/foraneas"): a copy of its
    // `sucursales` list, [] for a reply of another shape. Raises what the client raises;
    // every client that offers branches from this lookup reads it through here.
    static QCoro::Task<Json> sucursalesForaneas(HttpClient& client);
    static Json sucursalesDeForaneas(const Json& reply);
    // A branch's items at `path` matching `q` (sent as typed, also when empty): GET with
    // `sucursal_id` and `q`. A reply that is no list is a failed search, never "no items";
    // every stock screen that searches a branch's items reads through here.
    static QCoro::Task<Json> buscarItems(HttpClient& client, QString path, qint64 sucursalId, QString q);

    static const QString kReporteInvalido;

private:
    QCoro::Task<Reply> write(QString method, QString path, std::optional<Json> body);

    HttpClient* client_;
};
