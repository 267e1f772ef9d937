#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// What an attendance form saves: the day as "yyyy-MM-dd", the times as "HH:mm" (none:
// left out of the body, so a stored time is never cleared).
struct AsistenciaDatos {
    qint64 empleadoId = 0;  // create only
    QString estado;
    QString fecha;
    std::optional<QString> horaEntrada;
    std::optional<QString> horaSalida;
};

// REST client of the attendance records ("/asistencias"). The list is the whole collection
// (a list reply, else its `data` list, else none); reads and saves give the reply object
// (anything else fails). Failures reach the caller.
class AsistenciasService {
public:
    explicit AsistenciasService(HttpClient& client) : records_(client, QStringLiteral("/asistencias")) {}

    QCoro::Task<Json> listarAsistencias();
    QCoro::Task<Json> obtenerAsistencia(qint64 id);
    // `empleado_id`, `fecha`, `hora_entrada` and `hora_salida` when set, `estado`.
    QCoro::Task<Json> crearAsistencia(AsistenciaDatos datos);
    // `fecha`, `hora_entrada` and `hora_salida` when set, `estado`; never the employee.
    QCoro::Task<Json> actualizarAsistencia(qint64 id, AsistenciaDatos datos);
    QCoro::Task<void> eliminarAsistencia(qint64 id);

private:
    RecordService records_;
};
