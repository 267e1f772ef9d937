#pragma once

// A tax (ISV rate) as a product carries it.

#include <optional>

#include <QString>

#include "core/json.h"

namespace impuesto_model {

// The one reading of a tax's `activo`, shared by the cart and every sale document: a
// boolean as it is; a number unless it is 0; a text unless it is "0", "false" or "no"
// (trimmed, any case); missing or null counts as active.
bool activoDe(const Json& activo);

struct Impuesto {
    qint64 id = 0;
    std::optional<QString> nombre;
    double porcentaje = 0;       // from `porcentaje`, else `tasa`, else `valor`
    // As `activoDe` reads the key when it is present; a missing key leaves it unset, which
    // counts as active.
    std::optional<bool> activo;
    bool estaActivo() const { return activo.value_or(true); }

    // Never fails on values (numbers read as the product's tolerant readers).
    static Impuesto fromJson(const Json& json);
    // "id", "nombre" (when set), "porcentaje", "activo" (when set).
    Json toJson() const;
};

}  // namespace impuesto_model
