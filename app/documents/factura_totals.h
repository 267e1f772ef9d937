#pragma once

// The figures every sale document prints: taxable subtotal, shipping, tax in total and
// per tax, the discount the backend applied, grand total. The sale's lines come first;
// the totals the backend stored on the sale are the fallback for sales whose lines carry
// no usable amounts, and a stored total below the lines' sum is what the sale was
// charged (the combo discount): the difference is printed as its own discount.

#include <functional>

#include "core/json.h"

// Decides from a tax map's raw `activo` value (null when missing) whether the tax applies.
using ImpuestoActivoRule = std::function<bool(const Json& activo)>;

struct FacturaTotals {
    double subtotal = 0;
    double envio = 0;
    double isv = 0;
    // What the backend took off the lines (combos, promotions): subtotal + envio + isv −
    // descuento = total, to the cent.
    double descuento = 0;
    double total = 0;
    // One map per tax: id, nombre, porcentaje, total; sorted by nombre.
    Json impuestos = Json::array();
};

// `venta` is the sale map (anything else gives all zeros). `isvInclusivo`: line prices
// already include the tax.
FacturaTotals calculateFacturaTotals(const Json& venta, const ImpuestoActivoRule& isImpuestoActivo,
                                     bool isvInclusivo = false);

// The tax rate in percent of one line; 0 without a tax map, when the rule says the tax
// does not apply, or when the rate is not above 0.
double porcentajeImpuestoDeDetalle(const Json& detalle, const ImpuestoActivoRule& isImpuestoActivo);

namespace factura_totals {

// The line's tax map: the first map of its `impuesto`, `impuestos`, the product's
// `impuestos`, the product's `impuesto`, the billable item's `impuesto`, the billable
// item's `impuestos`; nullptr when none is a map.
const Json* impuestoFromDetalle(const Json& detalle);

// The label of the discount the backend applied, as the point of sale's totals read it.
inline constexpr const char* kEtiquetaDescuentoAplicado = "Combos/Promos";

// The totals' own shipping test: true, the number 1, or a value whose text is "1".
bool esLineaEnvio(const Json& detalle);

}  // namespace factura_totals
