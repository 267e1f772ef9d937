#pragma once

// A sale as the sales lists show it, and one page of such sales.

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "core/json.h"

namespace ventas_model {

struct Venta {
    qint64 id = 0;  // 0 when missing or not an integer text (12.0 gives 0)
    QString numeroFactura;
    QString estado;
    double total = 0;
    std::optional<QString> condicionPago;
    std::optional<QString> estadoCobro;
    double saldoPendiente = 0;
    std::optional<QDateTime> fecha;  // UTC when the text has a zone, else Honduras wall-clock time
    std::optional<QString> clienteNombre;   // `cliente`.`nombre`
    std::optional<QString> sucursalNombre;  // `sucursal`.`nombre`
    std::optional<QString> vendedorNombre;  // `vendedor`.`name`
    std::optional<QString> notas;
    std::optional<QDateTime> updatedAt;

    // Throws JsonReadError when `numero_factura`, `estado` or `notas` is not text, or
    // `cliente`, `sucursal` or `vendedor` is not an object or its name is not text.
    static Venta fromJson(const Json& json);
};

struct VentasResponse {
    std::vector<Venta> data;
    qint64 currentPage = 0;
    qint64 lastPage = 0;
    qint64 total = 0;

    // The reply must carry `data` (a list of objects) and `meta` with the integers
    // `current_page`, `last_page` and `total`; anything else (a bare list, "20" as text)
    // throws JsonReadError.
    static VentasResponse fromJson(const Json& json);
};

}  // namespace ventas_model
