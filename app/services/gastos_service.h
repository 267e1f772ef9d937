#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "core/json.h"
#include "utils/comprobante_archivo.h"

// Client of the backend's expenses ("/gastos") and of the two lookups an expense names
// (branches and suppliers). Holds only its HTTP client and parses no records. The list
// read and the lookups never raise (a failure gives an empty result); reading one
// expense, creating and updating raise HttpError.
class GastosService {
public:
    explicit GastosService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // GET "/gastos": `page`, then `busqueda` and `sucursal` each only when not empty ("all"
    // goes as it is); no page size. Failures are passed on (a JSON reply that did not
    // decode is one), so the list can tell an outage from "Sin gastos".
    QCoro::Task<Json> leerGastos(QString busqueda, int page, QString sucursal);
    // The expense object as it came.
    QCoro::Task<Json> obtenerGasto(qint64 id);
    // POST "/gastos/store" on the client's own rules.
    QCoro::Task<Json> agregarGasto(MultipartForm form);
    // POST "/gastos/update/<id>": `Accept` JSON, no redirects, 2xx only.
    QCoro::Task<Json> editarGasto(qint64 id, MultipartForm form);
    // The reply when it is a list; failures, and any other reply, reach the caller.
    QCoro::Task<Json> obtenerSucursales();
    // `categoria` only when neither empty nor "all"; the list sorted by name (name_sort);
    // failures, and a reply that is no list, reach the caller.
    QCoro::Task<Json> obtenerProveedores(QString categoria);

    // What an expense form sends. Texts are trimmed here; the amount goes as typed.
    struct Cuerpo {
        QDate fecha;
        QString descripcion;
        QString monto;
        std::optional<qint64> proveedorId;  // none: an empty part
        std::optional<qint64> clienteId;    // none: an empty part
        qint64 sucursalId = 0;
        std::optional<qint64> usuarioId;    // the update's part only
        QString metodoPago;
        std::optional<ComprobanteElegido> comprobante;  // a file part only for a newly chosen file
    };
    // The parts in the backend's order: fecha, descripcion, monto, proveedor_id,
    // cliente_id, sucursal_id, [usuario_id], metodo_pago, [comprobante].
    static MultipartForm gastoForm(const Cuerpo& cuerpo);

private:
    HttpClient* client_;
};
