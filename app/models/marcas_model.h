#pragma once

// A product brand as a product carries it.

#include <optional>

#include <QString>

#include "core/json.h"

namespace marcas_model {

struct Marca {
    qint64 id = 0;
    QString nombre;  // empty when absent
    std::optional<QString> descripcion;

    // Throws JsonReadError when `id` is missing or not an integer text; the rest is tolerant.
    static Marca fromJson(const Json& json);
    Json toJson() const;  // "id", "nombre", "descripcion" (null when none)
};

}  // namespace marcas_model
