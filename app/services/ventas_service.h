#pragma once

#include <optional>
#include <vector>

#include <QString>

#include <qcoro/qcorotask.h>

#include "models/history_entry.h"
#include "core/http_client.h"
#include "core/json.h"

// Optional filters of the sales list. Empty texts are left out of the query, except
// that `tipoSaldo` defaults to "all" and is sent unless set to empty.
struct VentasFiltros {
    QString sucursal;
    QString vendedor;
    QString estado;
    QString fechaDesde;
    QString fechaHasta;
    std::optional<qint64> clienteId;
    QString tipoSaldo = QStringLiteral("all");
    QString tipoRegistro;
};

// Client of the backend's sales resource and of the few lookups the point of sale
// needs (sellers, tables, branches, the combo check). Holds only its HTTP client and
// keeps no state, so several calls may run at once on one instance.
//
// Results come in three shapes: the decoded answer as it came; a map copy (an object
// with text keys; any other answer throws std::invalid_argument); or a list. HTTP
// failures propagate as HttpError (status and decoded body kept, so callers can test
// 409 and show the server's message) unless an operation says it absorbs them.
class VentasService {
public:
    explicit VentasService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    using FiltrosVentas = VentasFiltros;

    // ---- lookups and lists ----

    // GET "/ventas": a map copy of the page. Only HTTP 200 counts: another 2xx status
    // throws std::runtime_error("Error HTTP <status>").
    QCoro::Task<Json> obtenerVentas(QString busqueda, int page, FiltrosVentas filtros = {});
    // GET "/ventas/producto/<id>?page=<page>", same rules as obtenerVentas.
    QCoro::Task<Json> obtenerVentasPorProducto(int page, qint64 productoId);
    // GET "/ventas/<id>": the answer.
    QCoro::Task<Json> obtenerVenta(qint64 id);
    // GET "/ventas/factura/<id>": the answer ({empresa, venta}).
    QCoro::Task<Json> obtenerFactura(qint64 id);
    // GET "/ventas/vendedores?sucursal=<text>" (sent even when empty): the list of
    // sellers (the reply, or its `vendedores`); a failed request or any other shape
    // reaches the caller (the sale screens show it).
    QCoro::Task<Json> listarVendedores(QString sucursal);
    // GET "/mesas": a map copy; a failed request or a reply that is no map reaches the caller.
    QCoro::Task<Json> obtenerMesas();
    // GET "/gastos/sucursales": the list (or a page's `data` list); HTTP errors and any
    // other reply propagate.
    QCoro::Task<Json> obtenerSucursales();
    // GET "/ventas/cocina": the list, or the `data` list of an object; an empty list
    // for other shapes. HTTP errors propagate.
    QCoro::Task<Json> obtenerOrdenesCocina();
    // GET "/ventas/<id>/history". A non-list answer throws
    // std::runtime_error("Respuesta invalida del servidor").
    QCoro::Task<std::vector<HistoryEntry>> listarHistorial(QString id);

    // ---- changes to a sale (all answer the decoded reply) ----

    QCoro::Task<Json> agregarVenta(Json body);                 // POST "/ventas/store"
    QCoro::Task<Json> editarVenta(qint64 id, Json body);          // POST "/ventas/update/<id>"
    QCoro::Task<Json> editarVenta(qint64 id, MultipartForm form);
    QCoro::Task<Json> facturar(qint64 id, Json body);             // POST "/ventas/facturar/<id>"
    QCoro::Task<Json> abonar(qint64 id, Json body);               // POST "/ventas/<id>/abonar"
    QCoro::Task<Json> abonar(qint64 id, MultipartForm form);
    QCoro::Task<Json> ajustarPagos(qint64 id, Json body);         // POST "/ventas/ajuste/<id>"
    QCoro::Task<Json> anularVenta(qint64 id, QString notas);      // POST "/ventas/<id>/anular" {notas}
    QCoro::Task<Json> actualizarNotasVenta(qint64 id, QString notas);  // POST "/ventas/<id>/notas" {notas}
    QCoro::Task<Json> eliminarVenta(qint64 id);                   // DELETE "/ventas/<id>"
    // POST "/ventas/<id>/estado-cocina" {estado_cocina}: a map copy; an empty map for a 2xx
    // whose body is no object (the status tells the change was made).
    QCoro::Task<Json> actualizarEstadoCocina(qint64 id, QString estadoCocina);
    // POST "/pos/check-combos" {items}: a map copy.
    QCoro::Task<Json> checkCombos(Json items);

    // ---- edit lock ----

    // POST "/ventas/<id>/edit-lock/acquire" with {edit_lock_token: trimmed token} when a
    // non-blank token is given, else {}: a map copy.
    QCoro::Task<Json> acquireEditLock(qint64 id, std::optional<QString> token = std::nullopt);
    // POST "/ventas/<id>/edit-lock/heartbeat", body as for acquire: a map copy.
    QCoro::Task<Json> heartbeatEditLock(qint64 id, QString token);
    // POST "/ventas/<id>/edit-lock/release", body as for acquire.
    QCoro::Task<void> releaseEditLock(qint64 id, QString token);

    // The lock body, exposed so that its exact shape can be checked.
    static Json editLockBody(const std::optional<QString>& token);

private:
    QCoro::Task<Json> obtenerPagina(QString path, QueryItems query);

    HttpClient* client_;
};
