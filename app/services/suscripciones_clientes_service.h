#pragma once

#include <optional>

#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// The values of a subscription as the form sends them.
struct SuscripcionDatos {
    qint64 clienteId = 0;
    qint64 planId = 0;
    QString fechaInicio;                      // "yyyy-MM-dd"
    QString proximoPago;                      // "yyyy-MM-dd" or empty
    std::optional<qint64> diaCobro;           // sent when given
    std::optional<double> montoPersonalizado;  // sent when given
    bool aplicarMora = true;
    QString estado;
    QString notas;
    // On update only: a value the record had and the user emptied goes as cleared
    // (null for the billing day and the custom amount, "" for the notes), so that the
    // backend drops it instead of keeping the old one.
    bool limpiarDiaCobro = false;
    bool limpiarMonto = false;
    bool limpiarNotas = false;
};

// A renewal; `tipoDocumento` empty means a renewal without a sale document.
struct RenovacionDatos {
    QString fechaPago;  // "yyyy-MM-dd", sent when not blank
    bool registrarMora = true;
    QString observacion;  // sent when not blank
    QString tipoDocumento;  // "Factura" or "Recibo"
    QString metodoPago;     // "Efectivo", "Tarjeta" or "Transferencia"
    std::optional<double> montoEntregado;
    QString referencia;  // sent when not blank
};

struct PlanDatos {
    QString nombre;
    QString descripcion;
    double precioMensual = 0;
    qint64 intervaloMeses = 1;
    double tasaMora = 0;
    qint64 impuestoId = 0;
    bool activo = true;
};

// Client of "/suscripciones-clientes": the subscriptions the business sells to its
// customers, their renewals, the plans and the form lookups. Every operation answers
// the reply as a map with text keys (anything but an object becomes an empty map);
// HTTP failures reach the caller.
class SuscripcionesClientesService {
public:
    explicit SuscripcionesClientesService(HttpClient& client) : client_(&client) {}

    // ---- subscriptions ----
    // Query: page, per_page 20, busqueda (trimmed, when not blank), estado and plan_id
    // (unless "all").
    QCoro::Task<Json> obtenerSuscripciones(QString busqueda, QString estado, int page, QString planId);
    QCoro::Task<Json> crearSuscripcion(SuscripcionDatos datos);
    QCoro::Task<Json> actualizarSuscripcion(qint64 id, SuscripcionDatos datos);
    QCoro::Task<Json> eliminarSuscripcion(qint64 id);
    // Always the first page of 20.
    QCoro::Task<Json> obtenerRenovaciones(qint64 id);
    QCoro::Task<Json> renovarSuscripcion(qint64 id, RenovacionDatos datos);
    QCoro::Task<Json> renovarFacturarSuscripcion(qint64 id, RenovacionDatos datos);

    // ---- plans ----
    // Query: page, per_page 20, busqueda (trimmed, when not blank), activo (unless "all").
    QCoro::Task<Json> obtenerPlanes(QString activo, QString busqueda, int page);
    QCoro::Task<Json> crearPlan(PlanDatos datos);
    QCoro::Task<Json> actualizarPlan(qint64 id, PlanDatos datos);
    QCoro::Task<Json> eliminarPlan(qint64 id);

    // ---- lookups ----
    QCoro::Task<Json> obtenerForaneas();

    // The bodies, in the backend's key order.
    static Json suscripcionBody(const SuscripcionDatos& datos, bool actualizar);
    static Json renovarBody(const RenovacionDatos& datos);
    static Json renovarFacturarBody(const RenovacionDatos& datos);
    static Json planBody(const PlanDatos& datos);
    // A map with text keys, or an empty map for anything else.
    static Json _asMap(const Json& value);

private:
    QCoro::Task<Json> getMap(QString path, QList<QPair<QString, QString>> query);
    QCoro::Task<Json> postMap(QString path, Json body);
    QCoro::Task<Json> deleteMap(QString path);

    HttpClient* client_;
};
