#pragma once

// One authorised range of invoice numbers (CAI) of a branch. Read tolerantly: counts
// that do not read become 0. Not the branch's small Cai (models/sucursales_model.h).

#include <optional>

#include <QString>

#include "core/json.h"

namespace cai_model {

struct Cai {
    qint64 id = 0;
    qint64 sucursalId = 0;
    QString cai;          // the authorisation code
    QString fechaLimite;  // last day of use, kept as text
    QString prefijo;
    qint64 numeroInicial = 0;
    qint64 numeroFinal = 0;
    qint64 numeroActual = 0;
    QString estado;
    std::optional<QString> nombre;  // the branch's name, from `sucursal`.`nombre`

    static Cai fromJson(const Json& json);
    // The nine fields, then `sucursal` {id, nombre} only when the branch name is known.
    Json toJson() const;

    // No value 0; an integer as is; a real truncated toward zero; a text parsed as an
    // integer (0 when it does not); anything else 0.
    static qint64 parseInt(const Json* value);
};

}  // namespace cai_model
