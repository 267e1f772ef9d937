#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/record_service.h"

class HttpClient;

// REST client of the payrolls ("/planillas"). The list is the whole collection (a list
// reply, else its `data` list, else none); one payroll may come wrapped (see
// record_replies::desenvolver, key `planilla`); saves and the generation give the reply
// object, the empty object for a 2xx of another body (RecordService::storedRecord). Dates travel as "yyyy-MM-dd". Failures reach the caller.
class PlanillasService {
public:
    explicit PlanillasService(HttpClient& client) : client_(&client), records_(client, QStringLiteral("/planillas")) {}

    QCoro::Task<Json> listarPlanillas();
    // The record however deep its envelopes; "Respuesta no es un objeto JSON" when none is left.
    QCoro::Task<Json> obtenerPlanilla(qint64 id);
    // `fecha_inicio`, `fecha_fin`, `tipo`, `estado`, `usuario_id`.
    QCoro::Task<Json> crearPlanilla(QString fechaInicio, QString fechaFin, QString tipo, QString estado, qint64 usuarioId);
    // `fecha_inicio`, `fecha_fin`, `tipo`, `estado` (the responsible user stays).
    QCoro::Task<Json> actualizarPlanilla(qint64 id, QString fechaInicio, QString fechaFin, QString tipo, QString estado);
    QCoro::Task<void> eliminarPlanilla(qint64 id);
    // POST "/planillas/generar-detalles/<id>" with {"reemplazar": false}: the backend
    // computes the per-employee details; the reply carries its `resumen` (when it is an object).
    QCoro::Task<Json> generarDetallesPlanilla(qint64 id);

private:
    HttpClient* client_;
    RecordService records_;
};
