#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the payroll deductions ("/deducciones"). The list is the whole
// collection (a list reply, else its `data` list, else none); reads and saves give the
// reply object (anything else fails). Failures reach the caller.
class DeduccionesService {
public:
    explicit DeduccionesService(HttpClient& client) : records_(client, QStringLiteral("/deducciones")) {}

    QCoro::Task<Json> listarDeducciones();
    QCoro::Task<Json> obtenerDeduccion(qint64 id);
    // `nombre`, then `porcentaje` and `monto_fijo` only when given, then `activo`.
    QCoro::Task<Json> crearDeduccion(QString nombre, std::optional<double> porcentaje,
                                     std::optional<double> montoFijo, bool activo);
    // Every key always: a percentage or amount that is not given goes as null, so that
    // one emptied on the form is cleared instead of kept.
    QCoro::Task<Json> actualizarDeduccion(qint64 id, QString nombre, std::optional<double> porcentaje,
                                          std::optional<double> montoFijo, bool activo);
    QCoro::Task<void> eliminarDeduccion(qint64 id);

private:
    RecordService records_;
};
