#pragma once

// An expense, as the expense list, detail, edit and create screens read it. Tolerant
// throughout: ids may come as integers or numeric texts, and what does not read becomes
// none. The small Proveedor and Sucursal here are their own types.

#include <optional>
#include <string>

#include <QDateTime>
#include <QString>

#include "models/clientes_model.h"
#include "core/json.h"

namespace gastos_model {

struct Proveedor {
    std::optional<qint64> id;
    std::optional<QString> nombre;
    std::optional<QString> categoria;

    static Proveedor fromMap(const Json& json);
    Json toMap() const;  // "id", "nombre", "categoria", each only when set
};

struct Sucursal {
    std::optional<qint64> id;
    std::optional<QString> nombre;

    static Sucursal fromMap(const Json& json);
    Json toJson() const;  // "id", "nombre", each only when set
};

struct Gastos {
    std::optional<qint64> id;
    std::optional<QDateTime> fecha;
    QString descripcion;
    double monto = 0;
    std::optional<qint64> usuarioId;
    std::optional<QString> comprobante;
    std::optional<QString> metodoPago;
    std::optional<qint64> proveedorId;
    std::optional<qint64> clienteId;
    std::optional<qint64> sucursalId;
    std::optional<Proveedor> proveedor;
    std::optional<clientes_model::Cliente> cliente;
    std::optional<Sucursal> sucursal;

    // Throws JsonReadError only when `proveedor`, `cliente` or `sucursal` is not an
    // object, or when the customer fails its own read.
    static Gastos fromMap(const Json& json);
    Json toMap() const;          // set fields only; "descripcion" and "monto" always
    std::string toJson() const;  // the JSON text of toMap
    QString toString() const;
};

}  // namespace gastos_model
