#pragma once

// One payment of a sale.

#include <optional>

#include <QString>

#include "core/json.h"

namespace pagos_model {

struct Pago {
    QString metodo;  // "Efectivo", …
    double monto = 0;
    double montoEntregado = 0;
    std::optional<double> puntos;  // loyalty points used
    std::optional<QString> referencia;
    std::optional<QString> recibo;  // the receipt reference the backend stores; passed back unchanged
    std::optional<QString> comprobantePath;  // local file attached before saving; never in JSON

    // Strict: throws JsonReadError without a text `metodo` or a numeric `monto`, or when
    // `monto_entregado`/`puntos` is not a number or `referencia`/`recibo` is not text.
    static Pago fromJson(const Json& json);
    // "metodo", "monto", "monto_entregado", "puntos" (only when set), "referencia", "recibo".
    Json toJson() const;
};

}  // namespace pagos_model
