#pragma once

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the taxes ("/impuestos"). The list comes as one page (record_replies::
// pagina: the page numbers beside `data`, a bare list as page 1 of 1); a single record
// must come as an object. A save answered with a success status is a save whatever its
// body, so the form never invites a retry that would store the tax twice. Failures
// reach the caller.
class ImpuestosService {
public:
    explicit ImpuestosService(HttpClient& client) : records_(client, QStringLiteral("/impuestos")) {}

    // `page` and `per_page` 25.
    QCoro::Task<Json> listarImpuestos(int page);
    // The reply, which must be an object (no `data` is unwrapped).
    QCoro::Task<Json> obtenerImpuesto(qint64 id);
    // {"nombre", "porcentaje" (always a real), "activo"} in this order.
    QCoro::Task<Json> crearImpuesto(bool activo, QString nombre, double porcentaje);
    QCoro::Task<Json> actualizarImpuesto(bool activo, qint64 id, QString nombre, double porcentaje);
    QCoro::Task<void> eliminarImpuesto(qint64 id);

    static Json cuerpo(bool activo, const QString& nombre, double porcentaje);

private:
    RecordService records_;
};
