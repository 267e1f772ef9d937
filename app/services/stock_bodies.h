#pragma once

#include <optional>
#include <string_view>

#include <QDate>
#include <QString>

#include "core/json.h"

// The request bodies of stock moves that products and ingredients share.

// A transfer between two branches: {<idKey>, sucursal_origen_id, sucursal_destino_id,
// cantidad[, fecha "yyyy-MM-dd"]}, in that order; `fecha` only when given and valid.
Json stockTransferBody(std::string_view idKey, qint64 id, qint64 sucursalOrigenId, qint64 sucursalDestinoId,
                       double cantidad, std::optional<QDate> fecha);

// A detail worth sending: something is left after trimming the blanks.
bool detailPresent(const QString& text);

// An adjustment at one branch: {sucursal_id, tipo, cantidad, motivo[, detalle]}, in that
// order; `detalle` only when present (as written, untrimmed).
Json stockAdjustBody(qint64 sucursalId, const QString& tipo, double cantidad, const QString& motivo,
                     const QString& detalle);
