#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// REST client of the business-intelligence resource ("/negocio-inteligente/…"): the
// growth assistant's state and report, and the business goals. Every reply that should
// be a map reads as an empty one when it is not; failures reach the caller.
class NegocioInteligenteService {
public:
    explicit NegocioInteligenteService(HttpClient& client) : client_(&client) {}

    // GET ".../estado": the state, which must be an object (else the read fails with
    // "Respuesta inválida del servidor", never a state of zeros).
    QCoro::Task<Json> obtenerEstado();
    // POST ".../reporte/generar" without a body. A 2xx is success whatever its body: the
    // reply's data when it is a JSON object, else none (the caller reads the state again).
    QCoro::Task<std::optional<Json>> generarReporte();
    // The map entries of the reply's `metas` list. A reply that is no object, or has no
    // `metas` list, fails the read.
    QCoro::Task<Json> obtenerMetas();
    QCoro::Task<Json> crearMeta(Json meta);
    QCoro::Task<Json> actualizarMeta(qint64 id, Json meta);
    QCoro::Task<Json> eliminarMeta(qint64 id);

    // A goal's body in the backend's key order: `nombre`, `valor_objetivo`, `valor_actual`,
    // `tipo`, `asignado_a`, `fecha_inicio`, `fecha_fin`, `estado` (trimmed). A missing
    // current value or employee is left out, or sent as null when its `anular…` flag says
    // an update clears what the goal had; an empty state is left out.
    struct Meta {
        QString nombre;
        double valorObjetivo = 0;
        std::optional<double> valorActual;
        QString tipo;
        std::optional<qint64> asignadoA;
        QString fechaInicio;
        QString fechaFin;
        QString estado;
        bool anularActual = false;
        bool anularAsignado = false;
    };
    static Json metaBody(const Meta& meta);

private:
    HttpClient* client_;
};
