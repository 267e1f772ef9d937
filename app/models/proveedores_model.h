#pragma once

// A supplier with summaries of its purchases and expenses. These Compra and Gasto are
// small summaries, not the purchase record (compras_model) or the branch's expenses.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "core/json.h"

namespace proveedores_model {

struct Compra {
    std::optional<qint64> id;
    std::optional<qint64> proveedorId;
    std::optional<double> monto;
    std::optional<QString> fecha;  // kept as text

    static Compra fromMap(const Json& json);  // throws when `fecha` is not text
    Json toMap() const;                       // "id", "proveedor_id", "monto", "fecha"
    std::string toJson() const;
};

struct Gasto {
    std::optional<qint64> id;
    std::optional<qint64> proveedorId;
    std::optional<double> monto;
    std::optional<QString> descripcion;
    std::optional<QString> fecha;

    static Gasto fromMap(const Json& json);  // throws when `descripcion` or `fecha` is not text
    Json toMap() const;                      // "id", "proveedor_id", "monto", "descripcion", "fecha"
    std::string toJson() const;
};

struct Proveedor {
    std::optional<qint64> id;
    QString nombre;  // empty when absent
    std::optional<QString> categoria;
    std::optional<QString> rtn;
    std::optional<QString> telefono;
    std::optional<QString> email;
    std::optional<QString> direccion;
    // None (not empty) when the backend does not send them.
    std::optional<std::vector<Compra>> compras;
    std::optional<std::vector<Gasto>> gastos;

    // Throws JsonReadError when `nombre`, `rtn`, `telefono`, `email` or `direccion` is not
    // text, or `compras`/`gastos` is not a list of objects, or an entry fails.
    static Proveedor fromMap(const Json& json);
    Json toMap() const;  // all nine keys, none as null
    std::string toJson() const;
    QString toString() const;

    // Equal when the seven scalar fields are; the lists are not compared.
    bool operator==(const Proveedor& other) const;
    // Exclusive or of the seven fields' hashes: equal suppliers hash equally.
    std::size_t hashCode() const;
};

}  // namespace proveedores_model

template <>
struct std::hash<proveedores_model::Proveedor> {
    std::size_t operator()(const proveedores_model::Proveedor& p) const noexcept { return p.hashCode(); }
};
