#pragma once

// A restaurant table as the tables screen reads it: tolerantly, with the sale open on
// it. Not the point of sale's strict Mesa (models/mesa_model.h).

#include <optional>
#include <string>

#include <QString>

#include "core/json.h"

namespace mesas_model {

struct Mesa {
    std::optional<qint64> id;
    QString nombre;  // empty when absent
    std::optional<qint64> capacidad;
    std::optional<QString> estado;
    std::optional<QString> comentarios;
    std::optional<qint64> sucursalId;
    std::optional<Json> ventaAbierta;  // the open sale as the backend sends it (objects only)

    // Never fails on values: integers that do not read ("4.0", "abc") become none.
    static Mesa fromMap(const Json& json);
    Json toMap() const;          // all seven keys, none as null
    std::string toJson() const;  // the JSON text of toMap
    QString toString() const;    // Mesa(id: 3, nombre: Terraza 1, capacidad: 4, estado: null)
};

}  // namespace mesas_model
