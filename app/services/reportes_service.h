#pragma once

#include <optional>

#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class HttpClient;

// REST client of the backend's reports ("/reportes/…").
class ReportesService {
public:
    explicit ReportesService(HttpClient& client) : client_(&client) {}

    // POST "/reportes/ventas-atributos": the two dates, `categoria_id` and `marca_id` only
    // when their text is given and not empty (an integer, null when the text is none),
    // and the filters unchanged. A reply that is not an object fails with
    // "Respuesta inválida del reporte".
    QCoro::Task<Json> obtenerVentasPorAtributos(Json atributos, std::optional<QString> categoriaId, QString fechaDesde,
                                                QString fechaHasta, std::optional<QString> marcaId);

    // The date-range reports: GET with `fecha_desde` and `fecha_hasta` as given, in that
    // order. Each gives the decoded object; any other reply fails with
    // "Respuesta inválida del reporte", HTTP failures pass through as HttpError.
    QCoro::Task<Json> obtenerDetallesVentas(QString fechaDesde, QString fechaHasta);
    QCoro::Task<Json> obtenerVentasFacturas(QString fechaDesde, QString fechaHasta);
    QCoro::Task<Json> obtenerComprasGastos(QString fechaDesde, QString fechaHasta);
    QCoro::Task<Json> obtenerGanancias(QString fechaDesde, QString fechaHasta);
    // `q` is the trimmed search text, left out when that is empty.
    QCoro::Task<Json> obtenerClientesSaldoFavor(QString busqueda);
    // Both dates always (even empty); `sucursal_id` only for a branch neither empty nor "all".
    QCoro::Task<Json> obtenerBalanceIngredientesProductos(QString fechaDesde, QString fechaHasta, QString sucursalId);

private:
    QCoro::Task<Json> obtenerReporte(QString path, QList<QPair<QString, QString>> query);
    HttpClient* client_;
};
