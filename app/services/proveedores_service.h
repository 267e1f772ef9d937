#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;
class MultipartForm;

// REST client of the supplier register ("/proveedores"), read whole without paging.
class ProveedoresService {
public:
    explicit ProveedoresService(HttpClient& client) : client_(&client) {}

    // GET "/proveedores" with `busqueda` only when not empty and `categoria` only when
    // neither empty nor "all". The reply's records in name order (name_sort). Its failures
    // are passed on (a reply that is not a list is one, and so is a list with entries but
    // not one record: json_readers::recordsAmong), so the list can tell an outage from
    // "Sin proveedores".
    QCoro::Task<Json> leerProveedores(QString busqueda, QString categoria);
    // GET "/proveedores/<id>": the decoded reply as it is. Failures raise.
    QCoro::Task<Json> obtenerProveedor(qint64 id);
    // POST "/proveedores/store" and "/proveedores/update/<id>" with the form as given.
    QCoro::Task<Json> agregarProveedor(MultipartForm form);
    QCoro::Task<Json> editarProveedor(qint64 id, MultipartForm form);

private:
    HttpClient* client_;
};
