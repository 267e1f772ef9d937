#pragma once

// The home dashboard's summary: the sales series, income and expenses, and the top
// customers and products. Reads the grouped layout (`ventas.series`, `finanzas.*`) and
// the flat one (`ventas_series`, `ingresos`, `egresos`); never fails on values.

#include <vector>

#include <QDateTime>
#include <QString>

#include "core/json.h"

namespace dashboard_model {

struct DashboardSeriePoint {
    QDateTime fecha;  // the current local time when missing or unreadable
    double total = 0;

    static DashboardSeriePoint fromMap(const Json& json);
    QString label() const;  // "dd/MM" of the date's own fields
};

struct DashboardTopCliente {
    QString nombre;  // `cliente`, else `nombre`
    double total = 0;
    qint64 cantidad = 0;  // `cantidad`, else `ventas`, else `conteo`; 3.0 gives 0

    static DashboardTopCliente fromMap(const Json& json);
};

struct DashboardTopProducto {
    QString nombre;  // `producto`, else `nombre`
    double total = 0;
    double cantidad = 0;  // `cantidad`, else `unidades`

    static DashboardTopProducto fromMap(const Json& json);
};

struct DashboardResumen {
    std::vector<DashboardSeriePoint> series;
    double ingresos = 0;
    double egresos = 0;
    std::vector<DashboardTopCliente> topClientes;
    std::vector<DashboardTopProducto> topProductos;

    // Throws JsonReadError only when the reply is not an object.
    static DashboardResumen fromMap(const Json& json);
};

}  // namespace dashboard_model
