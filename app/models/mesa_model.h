#pragma once

// A restaurant table as the point of sale and the sale editor read it: strictly, so a
// malformed table fails the whole list instead of showing a wrong one. The tables
// screen reads its own tolerant Mesa (models/mesas_model.h).

#include <optional>

#include <QString>

#include "core/json.h"

namespace mesa_model {

struct Mesa {
    qint64 id = 0;
    QString nombre;
    qint64 capacidad = 0;  // seats
    QString estado;
    std::optional<QString> comentarios;
    qint64 sucursalId = 0;

    // Throws JsonReadError unless `id`, `capacidad` and `sucursal_id` are JSON integers
    // and `nombre` and `estado` are texts (`comentarios` text or absent).
    static Mesa fromJson(const Json& json);
    Json toJson() const;  // all six keys
};

}  // namespace mesa_model
