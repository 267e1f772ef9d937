#pragma once

// A branch of the business with the CAI ranges, expenses and products the backend may
// include in it. These Cai, Gasto and Producto are the branch's small summaries, not the
// records of the same names elsewhere in models/.

#include <optional>
#include <vector>

#include <QString>

#include "core/json.h"

namespace sucursales_model {

struct Cai {
    std::optional<qint64> id;
    std::optional<QString> codigo;
    std::optional<qint64> sucursalId;

    static Cai fromMap(const Json& json);
    Json toMap() const;  // "id", "codigo", "sucursal_id", none as null
};

struct Gasto {
    std::optional<qint64> id;
    std::optional<QString> descripcion;
    std::optional<double> monto;
    std::optional<qint64> sucursalId;

    static Gasto fromMap(const Json& json);
    Json toMap() const;  // "id", "descripcion", "monto", "sucursal_id"
};

struct Producto {
    std::optional<qint64> id;
    std::optional<QString> nombre;
    std::optional<qint64> sucursalId;
    std::optional<double> precio;

    static Producto fromMap(const Json& json);
    Json toMap() const;  // "id", "nombre", "sucursal_id", "precio"
};

struct Sucursal {
    std::optional<qint64> id;
    QString nombre;
    std::optional<QString> direccion;
    std::optional<QString> telefono;
    std::optional<QString> email;
    // None (not empty) when the backend does not send them.
    std::optional<std::vector<Cai>> cai;
    std::optional<std::vector<Gasto>> gastos;
    std::optional<std::vector<Producto>> productos;

    // Throws JsonReadError when a text field is not text or a list is not a list of objects.
    static Sucursal fromMap(const Json& json);
    Json toMap() const;          // all eight keys, none as null
    std::string toJson() const;  // the JSON text of toMap
    QString toString() const;
};

}  // namespace sucursales_model
