#pragma once

#include <optional>
#include <string_view>

#include <QDate>

#include "core/json.h"

// The body of a stock transfer between two branches, shared by products and ingredients:
// {<idKey>, sucursal_origen_id, sucursal_destino_id, cantidad[, fecha "yyyy-MM-dd"]},
// in that order; `fecha` only when given and valid.
Json stockTransferBody(std::string_view idKey, qint64 id, qint64 sucursalOrigenId, qint64 sucursalDestinoId,
                       double cantidad, std::optional<QDate> fecha);
