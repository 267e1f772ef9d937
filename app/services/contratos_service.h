#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// What a contract form saves: the ids, the dates as "yyyy-MM-dd", the salary.
struct ContratoDatos {
    std::optional<qint64> empleadoId;  // create only
    std::optional<qint64> puestoId;
    std::optional<qint64> monedaId;
    QString fechaInicio;
    std::optional<QString> fechaFin;
    double salario = 0;
    QString tipoContrato;
    QString jornada;
};

// REST client of the employment contracts ("/contratos"). The list is the whole collection
// (a list reply, else its `data` list, else none); one contract may come wrapped (see
// record_replies::desenvolver, key `contrato`); saves give the reply object (anything else
// fails). Failures reach the caller.
class ContratosService {
public:
    explicit ContratosService(HttpClient& client) : records_(client, QStringLiteral("/contratos")) {}

    QCoro::Task<Json> listarContratos();
    // The record however deep its envelopes; "Respuesta no es un objeto JSON" when none is left.
    QCoro::Task<Json> obtenerContrato(qint64 id);
    // `empleado_id`, `puesto_id`, `fecha_inicio`, `fecha_fin`, `salario`, `tipo_contrato`,
    // `jornada`, `moneda_id`, every one without a value left out.
    QCoro::Task<Json> crearContrato(ContratoDatos datos);
    // `puesto_id` when set, `fecha_inicio`, `fecha_fin` (null without an end), `salario`,
    // `tipo_contrato`, `jornada`, `moneda_id` when set; never the employee.
    QCoro::Task<Json> actualizarContrato(qint64 id, ContratoDatos datos);
    QCoro::Task<void> eliminarContrato(qint64 id);

private:
    RecordService records_;
};
