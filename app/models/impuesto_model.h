#pragma once

// A tax (ISV rate) as a product carries it.

#include <optional>

#include <QString>

#include "core/json.h"

namespace impuesto_model {

struct Impuesto {
    qint64 id = 0;
    std::optional<QString> nombre;
    double porcentaje = 0;       // from `porcentaje`, else `tasa`, else `valor`
    std::optional<bool> activo;  // only a JSON boolean sets it

    // Never fails on values (numbers read as the product's tolerant readers).
    static Impuesto fromJson(const Json& json);
    // "id", "nombre" (when set), "porcentaje", "activo" (when set).
    Json toJson() const;
};

}  // namespace impuesto_model
