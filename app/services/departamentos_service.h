#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the departments ("/departamentos"). The list is the whole collection (a
// list reply, else its `data` list, else none); reads and saves give the reply object
// (anything else fails). Failures reach the caller.
class DepartamentosService {
public:
    explicit DepartamentosService(HttpClient& client) : records_(client, QStringLiteral("/departamentos")) {}

    QCoro::Task<Json> listarDepartamentos();
    QCoro::Task<Json> obtenerDepartamento(qint64 id);
    // `nombre`, `descripcion` only when given, `activo`.
    QCoro::Task<Json> crearDepartamento(QString nombre, std::optional<QString> descripcion, bool activo);
    // `nombre`, `descripcion` (null when none: a description emptied on the form is
    // cleared, not kept), `activo`.
    QCoro::Task<Json> actualizarDepartamento(qint64 id, QString nombre, std::optional<QString> descripcion, bool activo);
    QCoro::Task<void> eliminarDepartamento(qint64 id);

private:
    RecordService records_;
};
