#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the payroll benefits ("/beneficios"). The list is the whole collection
// (a list reply, else its `data` list, else none); reads and saves give the reply object
// (anything else fails). Failures reach the caller.
class BeneficiosService {
public:
    explicit BeneficiosService(HttpClient& client) : records_(client, QStringLiteral("/beneficios")) {}

    QCoro::Task<Json> listarBeneficios();
    QCoro::Task<Json> obtenerBeneficio(qint64 id);
    // `nombre`, then `monto` only when given, then `activo`.
    QCoro::Task<Json> crearBeneficio(QString nombre, std::optional<double> monto, bool activo);
    // Every key always: an amount that is not given goes as null, so that one emptied on
    // the form is cleared instead of kept.
    QCoro::Task<Json> actualizarBeneficio(qint64 id, QString nombre, std::optional<double> monto, bool activo);
    QCoro::Task<void> eliminarBeneficio(qint64 id);

private:
    RecordService records_;
};
