#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;
struct HttpResponse;

// What a return sends: the branch, the customer, the date as typed, the reason, the notes
// (left out when blank) and the line objects made by `lineaObjeto`.
struct DevolucionDatos {
    qint64 sucursalId = 0;
    qint64 clienteId = 0;
    QString fecha;
    QString motivo;
    QString notas;
    Json detalles = Json::array();
};

// Client of the customer returns ("/devoluciones") and of the branch list the return
// screens choose from. Holds only its HTTP client. Reads hand every failure to the caller;
// writes take any reply below 500 as a reply and turn a refusal into an HttpError whose
// message is the server's own text (or the operation's fallback) with the reply kept.
class DevolucionesService {
public:
    explicit DevolucionesService(HttpClient& client) : client_(&client) {}

    // The body in the backend's key order: sucursal_id, cliente_id, fecha, motivo,
    // notas (when not blank), detalles.
    static Json cuerpo(const DevolucionDatos& datos);
    // One line: producto_id, cantidad and monto_saldo as reals, observacion when not blank.
    static Json lineaObjeto(qint64 productoId, double cantidad, double montoSaldo, const QString& observacion);

    // GET "/devoluciones": page, per_page "20", then busqueda, sucursal, orden and estado,
    // each only when not empty (sent as given, "all" included).
    QCoro::Task<Json> obtenerDevoluciones(QString busqueda, QString estado, QString orden, int page, QString sucursal);
    // GET "/devoluciones/<id>": the reply as decoded.
    QCoro::Task<Json> obtenerDevolucion(qint64 id);
    // GET "/devoluciones/ventas" with sucursal_id, cliente_id and q (trimmed, when not
    // blank): the reply when it is a list; anything else is a failed read.
    QCoro::Task<Json> obtenerVentasCliente(qint64 clienteId, QString busqueda, qint64 sucursalId);
    // POST "/devoluciones/store", "/devoluciones/update/<id>", "/devoluciones/anular/<id>":
    // the decoded body of a 2xx reply, whatever it holds.
    QCoro::Task<Json> crearDevolucion(Json body);
    QCoro::Task<Json> editarDevolucion(qint64 id, Json body);
    QCoro::Task<Json> anularDevolucion(qint64 id);
    // GET "/productos/foraneas": the elements of its `sucursales` list. A failure, or a
    // reply without that list, reaches the caller (JsonReadError "Respuesta inválida del
    // servidor").
    QCoro::Task<Json> obtenerSucursales();

    // A 2xx reply's body; any other status throws HttpError (BadResponse) with the text of
    // `error`, `message` or the first entry of `errors`, else the fallback, and the reply's
    // status and body.
    static Json _handleResponse(const HttpResponse& reply, const QString& fallback);

private:
    QCoro::Task<Json> escribir(QString path, std::optional<Json> body, QString fallback);

    HttpClient* client_;
};
