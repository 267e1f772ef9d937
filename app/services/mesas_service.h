#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;
class MultipartForm;

// REST client of the restaurant tables ("/mesas"). Failures of the network or the
// HTTP status reach the caller as the client's error.
class MesasService {
public:
    explicit MesasService(HttpClient& client) : client_(&client) {}

    // GET "/mesas", with `busqueda` only when the text is not empty. The tables: the
    // reply itself when it is a list, its `data` when that is a list; anything else fails
    // the read (JsonReadError "Respuesta inválida del servidor").
    QCoro::Task<Json> obtenerMesas(QString busqueda);
    // GET "/mesas/<id>": the decoded reply, expected to be the table's object.
    QCoro::Task<Json> obtenerMesa(qint64 id);
    // POST "/mesas/store" and "/mesas/update/<id>" with the form: the decoded reply.
    QCoro::Task<Json> agregarMesa(MultipartForm form);
    QCoro::Task<Json> editarMesa(qint64 id, MultipartForm form);

private:
    HttpClient* client_;
};
