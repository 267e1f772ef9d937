#pragma once

#include <optional>

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// Client of the branch resource ("/sucursales"). Holds only its HTTP client.
class SucursalesService {
public:
    explicit SucursalesService(HttpClient& client) : client_(&client) {}

    // GET "/sucursales" with `page`, `per_page` and `busqueda` when not empty. An object
    // reply comes back unchanged, a list as its `data`; anything else, and every failure,
    // reaches the caller, so that the branch list tells an outage from a business without
    // branches.
    QCoro::Task<Json> leerSucursales(QString busqueda, int page, int perPage);
    // The branch lookup of the forms: every page of `perPage` (lookup::todasLasPaginas),
    // as {"data": branches}. Failures reach the caller.
    QCoro::Task<Json> todasLasSucursales(int perPage = 10);

    // GET "/sucursales/<id>": the record. A reply that is no object fails (JsonReadError),
    // as does a failed request.
    QCoro::Task<Json> obtenerSucursal(qint64 id);
    // POST "/sucursales/store": `nombre` (only when not blank), `direccion`, `telefono`,
    // `email` (only when not blank), each as given. The reply object.
    QCoro::Task<Json> crearSucursal(std::optional<QString> nombre, QString direccion, QString telefono,
                                    std::optional<QString> email);
    // POST "/sucursales/update/<id>": `nombre`, `direccion`, `telefono`, `email` in this
    // order, a missing or blank value left out so the backend keeps what it had. A key
    // named in `vaciar` is sent as null instead: a stored value the user cleared.
    QCoro::Task<Json> editarSucursal(qint64 id, std::optional<QString> nombre, std::optional<QString> direccion,
                                     std::optional<QString> telefono, std::optional<QString> email,
                                     QSet<QString> vaciar = {});

private:
    HttpClient* client_;
};
