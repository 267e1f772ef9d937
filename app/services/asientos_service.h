#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the journal entries ("/asientos"). The list comes as the accounting page
// (record_replies::paginaContable); reads and saves as the reply, whatever its shape.
// Failures reach the caller.
class AsientosService {
public:
    explicit AsientosService(HttpClient& client) : records_(client, QStringLiteral("/asientos")) {}

    // `page`, `per_page` 50 and `busqueda` (trimmed, when not blank).
    QCoro::Task<Json> obtenerAsientos(QString busqueda, int page);
    QCoro::Task<Json> obtenerAsiento(qint64 id);
    QCoro::Task<Json> crearAsiento(Json body);
    QCoro::Task<Json> editarAsiento(qint64 id, Json body);
    QCoro::Task<void> eliminarAsiento(qint64 id);

private:
    RecordService records_;
};
