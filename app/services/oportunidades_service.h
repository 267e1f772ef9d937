#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the CRM opportunities ("/oportunidades"), shown as prospects. The list
// comes back as the record kit's paged reply; a read or a save must answer an object.
// There is no delete. Failures reach the caller.
class OportunidadesService {
public:
    explicit OportunidadesService(HttpClient& client) : records_(client, QStringLiteral("/oportunidades")) {}

    // GET with the query `page` alone: the list has no search.
    QCoro::Task<Json> listarOportunidades(int page);
    QCoro::Task<Json> obtenerOportunidad(qint64 id);
    QCoro::Task<Json> crearOportunidad(Json body);
    QCoro::Task<Json> actualizarOportunidad(qint64 id, Json body);
    // GET "/oportunidades/foraneas" as `{"clientes": [...], "usuarios": [...]}`: an object
    // reply (or its `data` object) gives its own two lists; a list reply (or a `data`
    // list) is the customers, with no users; anything else fails the read (JsonReadError
    // "Respuesta inválida del servidor").
    QCoro::Task<Json> obtenerOportunidadesForaneas();

    // The two lists of a lookups reply, as obtenerOportunidadesForaneas reads it.
    static Json foraneas(const Json& reply);

private:
    RecordService records_;
};
