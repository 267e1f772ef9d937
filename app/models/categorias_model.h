#pragma once

// A product category as the point of sale lists it and as a product carries it.

#include <optional>

#include <QString>

#include "core/json.h"

namespace categorias_model {

struct Categoria {
    qint64 id = 0;
    QString nombre;
    std::optional<QString> descripcion;

    // Throws JsonReadError when `id` is missing or not an integer (text "7" reads, 3.5 or
    // "abc" do not), `nombre` is missing or not text, or `descripcion` is not text.
    static Categoria fromJson(const Json& json);
    Json toJson() const;  // "id", "nombre", "descripcion" (null when none)
};

}  // namespace categorias_model
