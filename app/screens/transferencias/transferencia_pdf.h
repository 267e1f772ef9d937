#pragma once

#include <QByteArray>

#include "core/json.h"

// The Letter sheet of one transfer batch: the heading (logo, company, batch data), the
// totals line and the lines table, whose header row repeats on every page.
namespace transferencia_pdf {

inline constexpr double kMargen = 28;
inline constexpr double kAnchoLogo = 110;

// `lote` is the batch object, `empresa` the company record (any shape), `logo` the
// image's bytes (none, or bytes that do not decode, give a sheet without a logo).
// Throws std::runtime_error when the faces cannot be loaded.
QByteArray construir(const Json& lote, const Json& empresa, const QByteArray& logo);

}  // namespace transferencia_pdf
