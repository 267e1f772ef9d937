#pragma once

// A purchase with its lines, as the purchase detail screen reads it. Strict about ids
// (JSON integers only), tolerant about amounts. The small Proveedor and Sucursal here
// are not the supplier and branch records of proveedores_model and sucursales_model.

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "core/json.h"

namespace compras_model {

struct Proveedor {
    std::optional<qint64> id;
    std::optional<QString> nombre;

    static Proveedor fromJson(const Json& json);  // throws on a non-integer id or non-text name
    Json toJson() const;                          // "id", "nombre", each only when set
};

struct Sucursal {
    std::optional<qint64> id;
    std::optional<QString> nombre;

    static Sucursal fromJson(const Json& json);
    Json toJson() const;
};

struct DetalleCompra {
    std::optional<qint64> id;
    qint64 compraId = 0;
    std::optional<qint64> productoId;  // none on an ingredient line
    double cantidad = 0;
    double precio = 0;
    double subtotal = 0;

    // Throws JsonReadError unless `compra_id` is a JSON integer, or when `producto_id` is
    // present but not one (an ingredient line has none).
    static DetalleCompra fromJson(const Json& json);
    // "id" and "producto_id" (each when set), "compra_id", "cantidad", "precio", "subtotal"
    Json toJson() const;
};

struct Compras {
    std::optional<qint64> id;
    qint64 proveedorId = 0;
    QDateTime fecha;  // now when the backend sends none
    double total = 0;
    QString comprobante;
    qint64 sucursalId = 0;
    std::optional<Proveedor> proveedor;
    std::optional<Sucursal> sucursal;
    std::vector<DetalleCompra> detalle;

    // Throws JsonReadError on: an `id` that is not an integer; a missing or non-integer
    // `proveedor_id`/`sucursal_id`; a `fecha` that is not a date; a non-text
    // `comprobante`; a `proveedor`/`sucursal` that is not an object or holds a bad id or
    // name; a `detalle` that is not a list of objects, or a line that fails.
    static Compras fromJson(const Json& json);
    // "id" (when set), "proveedor_id", "fecha" (ISO 8601), "total", "comprobante",
    // "sucursal_id", "proveedor" and "sucursal" (when set), "detalle" (always).
    Json toJson() const;
    QString toString() const;

    // Absent 0; a number its value; anything else through its text form, 0 when unreadable.
    static double toDouble(const Json* value);
    // Absent: now (local); otherwise the text form as ISO 8601; throws when it does not read.
    static QDateTime parseDate(const Json* value);
};

}  // namespace compras_model
