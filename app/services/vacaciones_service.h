#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the vacation requests ("/vacaciones"). The list is the whole collection
// (a list reply, else its `data` list, else none); reads and saves give the reply object
// (anything else fails). Dates travel as "yyyy-MM-dd". Failures reach the caller.
class VacacionesService {
public:
    explicit VacacionesService(HttpClient& client) : records_(client, QStringLiteral("/vacaciones")) {}

    QCoro::Task<Json> listarVacaciones();
    QCoro::Task<Json> obtenerVacacion(qint64 id);
    // `empleado_id`, `fecha_inicio`, `fecha_fin`, `estado`, and `comentarios` only when given.
    QCoro::Task<Json> crearVacacion(qint64 empleadoId, QString fechaInicio, QString fechaFin, QString estado,
                                    std::optional<QString> comentarios);
    // `fecha_inicio`, `fecha_fin`, `estado`, `comentarios` (null when none: a comment
    // emptied on the form is cleared, not kept); never the employee.
    QCoro::Task<Json> actualizarVacacion(qint64 id, QString fechaInicio, QString fechaFin, QString estado,
                                         std::optional<QString> comentarios);
    QCoro::Task<void> eliminarVacacion(qint64 id);

private:
    RecordService records_;
};
