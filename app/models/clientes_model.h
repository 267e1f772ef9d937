#pragma once

// A customer as the point of sale, the sale editor and the expense record read it.

#include <optional>

#include <QString>

#include "core/json.h"

namespace clientes_model {

struct Cliente {
    qint64 id = 0;
    QString nombre;
    std::optional<QString> dni;
    std::optional<QString> tipoDni;
    std::optional<QString> email;
    std::optional<QString> telefono;
    std::optional<QString> rtn;
    std::optional<double> puntos;   // loyalty points
    std::optional<double> credito;  // credit limit
    std::optional<double> saldo;    // balance
    std::optional<QString> foto;
    std::optional<QString> tipoCliente;
    bool mayorista = false;  // true, or the text "1", "true", "si" (trimmed, any case)

    // Throws JsonReadError when `id` is missing or not an integer (text "15" reads, 15.0
    // does not), `nombre` is missing or not text, or another text field is not text.
    static Cliente fromJson(const Json& json);
    Json toJson() const;  // all thirteen keys, none as null
};

}  // namespace clientes_model
