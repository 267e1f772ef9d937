#pragma once

#include <optional>

#include <QByteArray>
#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "core/json.h"

// Client of the backend's purchases ("/compras") and of the lookups the purchase form
// reads. Holds only its HTTP client. The list read and the lookups never raise (a failure
// gives an empty result); reading one purchase, storing and voiding raise HttpError.
class ComprasService {
public:
    explicit ComprasService(HttpClient& client) : client_(&client) {}

    HttpClient& client() const { return *client_; }

    // One page: `page`, `per_page` "20", then `busqueda`, `sucursal`, `orden`, `estado`
    // each only when not empty. Failures are passed on (a JSON reply that did not decode
    // is one), so the list can tell an outage from "Sin compras".
    QCoro::Task<Json> leerCompras(int page, QString busqueda, QString sucursal, QString orden, QString estado);
    // The purchase object as it came.
    QCoro::Task<Json> obtenerCompra(qint64 id);
    // POST "/compras/store": `Accept` JSON, no redirects, 2xx only.
    QCoro::Task<Json> agregarCompra(MultipartForm form);
    // POST "/compras/anular/<id>": {"notas": …}, or {} without notes.
    QCoro::Task<Json> anularCompra(qint64 id, QString notas);
    // Lookups: the reply's list; failures, and a reply that is no list, reach the caller.
    QCoro::Task<Json> obtenerSucursales();
    QCoro::Task<Json> obtenerProveedores();
    QCoro::Task<Json> buscarProductos(qint64 sucursalId, QString q);
    QCoro::Task<Json> buscarIngredientes(qint64 sucursalId, QString q);

    // The purchase request: its parts in the backend's order; `detalles` is the compact
    // JSON of the lines (quantities and prices as reals), the receipt a file part only
    // when one was chosen.
    struct Comprobante {
        QByteArray bytes;
        QString fileName;
    };
    static MultipartForm compraForm(const QString& proveedorId, const QString& sucursalId, const QDate& fecha,
                                    const QString& total, const Json& detalles,
                                    const std::optional<Comprobante>& comprobante);
    static QString detallesText(const Json& detalles);
    static Json anularBody(const QString& notas);

private:
    QCoro::Task<Json> lookupList(QString path, QueryItems query);
    QCoro::Task<Json> sendStrict(QString path, std::optional<Json> json, std::shared_ptr<MultipartForm> form);

    HttpClient* client_;
};
