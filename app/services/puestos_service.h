#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the job positions ("/puestos"). The list is the whole collection (a list
// reply, else its `data` list, else none); reads and saves give the reply object (anything
// else fails). Failures reach the caller.
class PuestosService {
public:
    explicit PuestosService(HttpClient& client) : records_(client, QStringLiteral("/puestos")) {}

    QCoro::Task<Json> listarPuestos();
    QCoro::Task<Json> obtenerPuesto(qint64 id);
    // `nombre`, then `descripcion` and `departamento_id` only when given.
    QCoro::Task<Json> crearPuesto(QString nombre, std::optional<QString> descripcion,
                                  std::optional<qint64> departamentoId);
    // `nombre`, `descripcion` (null when none: a description emptied on the form is
    // cleared, not kept), `departamento_id` only when given.
    QCoro::Task<Json> actualizarPuesto(qint64 id, QString nombre, std::optional<QString> descripcion,
                                       std::optional<qint64> departamentoId);
    QCoro::Task<void> eliminarPuesto(qint64 id);

private:
    RecordService records_;
};
