/*
 * Adds up a sale's lines into subtotal, shipping, tax per kind and total, and fills the gaps from
 * the totals stored on the sale. Each line goes to exactly one of shipping, untaxed or taxed;
 * amounts stay unrounded in that loop, each tax is rounded once, and the final figures are rounded
 * at the end. The last step compares the result with the stored total in whole cents and turns a
 * shortfall into a discount. That order matters, since the discount is measured against the
 * rounded figures that are printed.
 */
#include "documents/factura_totals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <QString>

#include "documents/cents.h"
#include "documents/document_values.h"

namespace factura_totals {

// The pointer refers into `detalle` and is valid only while that value lives unchanged. A list
// under one of these keys is passed over, as only a map counts.
const Json* impuestoFromDetalle(const Json& detalle) {
    if (!detalle.is_object()) return nullptr;
    const Json& producto = docval::at(detalle, "producto");
    const Json& facturable = docval::at(detalle, "facturable");
    const Json* candidates[] = {
        &docval::at(detalle, "impuesto"),      &docval::at(detalle, "impuestos"),
        &docval::at(producto, "impuestos"),    &docval::at(producto, "impuesto"),
        &docval::at(facturable, "impuesto"),   &docval::at(facturable, "impuestos"),
    };
    for (const Json* c : candidates)
        if (c->is_object()) return c;
    return nullptr;
}

bool esLineaEnvio(const Json& detalle) {
    const Json& v = docval::at(detalle, "es_envio");
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() == 1.0;
    return docval::textOf(v) == QLatin1String("1");
}

}  // namespace factura_totals

namespace {

// Amounts up to this size count as nothing, so the residue of floating-point sums does not block a
// fallback or create a tax row.
constexpr double kTotalsEpsilon = 0.0001;

// One kind of tax while the lines are added up; `total` stays unrounded until the loop has ended.
struct TotalsTaxEntry {
    QString key;
    Json id;
    QString nombre;
    double porcentaje = 0;
    double total = 0;
};

bool totalsIsActive(const ImpuestoActivoRule& rule, const Json& impuesto) {
    // An empty rule means no tax applies; calling an empty std::function would throw.
    return rule && rule(docval::at(impuesto, "activo"));
}

QString totalsRateText(double rate) {
    // Whole rates without decimals ("ISV (15%)"), others with two ("ISV (14.95%)").
    const double r = cents::round2(rate);
    // Tests the rounded rate, so 14.999 prints as "15" and not as "15.00".
    if (r == std::trunc(r)) return QString::number(r, 'f', 0);
    return docval::fixed2(rate);
}

}  // namespace

// Looks at the tax map alone: neither the document type nor the shipping flag plays a part here,
// unlike in calculateFacturaTotals.
double porcentajeImpuestoDeDetalle(const Json& detalle, const ImpuestoActivoRule& isImpuestoActivo) {
    const Json* impuesto = factura_totals::impuestoFromDetalle(detalle);
    if (!impuesto || !totalsIsActive(isImpuestoActivo, *impuesto)) return 0;
    const double rate = docval::lenientNumber(docval::at(*impuesto, "porcentaje"));
    return rate > 0 ? rate : 0;
}

FacturaTotals calculateFacturaTotals(const Json& venta, const ImpuestoActivoRule& isImpuestoActivo,
                                     bool isvInclusivo) {
    FacturaTotals out;
    if (!venta.is_object()) return out;

    const bool esFactura = docval::textOf(docval::at(venta, "tipo_documento")) == QLatin1String("Factura");
    double base = 0;
    double incluido = 0;  // inclusive mode: the taxed lines' amounts, tax inside
    double envio = 0;
    std::vector<TotalsTaxEntry> taxes;

    const Json& detalles = docval::at(venta, "detalles");
    if (detalles.is_array()) {
        for (const Json& d : detalles) {
            if (!d.is_object()) continue;
            const double lineTotal =
                docval::lenientNumber(docval::at(d, "cantidad")) * docval::lenientNumber(docval::at(d, "precio"));
            // Tested before the tax, so a shipping line is never taxed here, even if it carries a
            // tax map.
            if (factura_totals::esLineaEnvio(d)) {
                envio += lineTotal;
                continue;
            }
            // Only a "Factura" splits tax out of its lines; in other documents each non-shipping
            // line goes whole into the base.
            const Json* impuesto = esFactura ? factura_totals::impuestoFromDetalle(d) : nullptr;
            const double rate = impuesto ? docval::lenientNumber(docval::at(*impuesto, "porcentaje")) : 0;
            if (!impuesto || !totalsIsActive(isImpuestoActivo, *impuesto) || !(rate > 0)) {
                base += lineTotal;
                continue;
            }
            // At 15%, an inclusive line of 115 holds 115 * 15 / 115 = 15 of tax, and an exclusive
            // line of 100 adds 15.
            const double taxAmount = isvInclusivo ? lineTotal * rate / (rate + 100) : lineTotal * rate / 100;
            QString nombre = docval::textOf(docval::at(*impuesto, "nombre")).trimmed();
            if (nombre.isEmpty()) nombre = QStringLiteral("Impuesto");
            const Json& rawId = docval::at(*impuesto, "id");
            const QString idText = docval::textOf(rawId).trimmed();
            // Lines are grouped by tax id. Without one the name and rate serve, as in
            // "ISV|15.0000", so that 15% and 18% under one name stay apart. With an id, the first
            // line seen sets the name and rate shown.
            const QString key = idText.isEmpty() ? nombre + QLatin1Char('|') + QString::number(rate, 'f', 4) : idText;
            auto it = std::find_if(taxes.begin(), taxes.end(), [&](const TotalsTaxEntry& e) { return e.key == key; });
            if (it == taxes.end()) {
                TotalsTaxEntry e;
                e.key = key;
                e.id = idText.isEmpty() ? Json(key.toStdString()) : rawId;
                e.nombre = nombre;
                e.porcentaje = rate;
                taxes.push_back(std::move(e));
                // push_back may move the entries and invalidate the old iterator, so it is taken
                // again.
                it = taxes.end() - 1;
            }
            it->total += taxAmount;
            if (isvInclusivo) incluido += lineTotal;
            else base += lineTotal;
        }
    }

    // Stable, so taxes with the same name keep the order in which the lines brought them.
    std::stable_sort(taxes.begin(), taxes.end(),
                     [](const TotalsTaxEntry& a, const TotalsTaxEntry& b) { return a.nombre < b.nombre; });
    double taxSum = 0;
    for (const TotalsTaxEntry& e : taxes) {
        // Rounding before summing makes taxSum equal the sum of the tax rows as printed.
        const double total = cents::round2(e.total);
        taxSum += total;
        Json m = Json::object();
        m["id"] = e.id;
        m["nombre"] = e.nombre.toStdString();
        m["porcentaje"] = cents::round2(e.porcentaje);
        m["total"] = total;
        out.impuestos.push_back(std::move(m));
    }

    // Prices that hold the tax: the base is what is left once each tax, rounded, is taken
    // out, so that base and tax add up to what the customer paid, to the cent.
    if (isvInclusivo) base += incluido - taxSum;

    const double storedSubtotal = docval::lenientNumber(docval::at(venta, "subtotal"));
    const double storedTotal = docval::lenientNumber(docval::at(venta, "total"));
    double storedTax = 0;
    // The first key that is not null decides, even at 0; later ones are not consulted.
    for (const char* k : {"isv", "impuesto", "total_isv"}) {
        const Json& v = docval::at(venta, k);
        if (!v.is_null()) {
            storedTax = docval::lenientNumber(v);
            break;
        }
    }

    double subtotal = 0;
    if (base > kTotalsEpsilon) {
        subtotal = base;
    } else if (storedSubtotal > kTotalsEpsilon) {
        // The stored subtotal is taken to include shipping: 150 with 50 of shipping gives 100. If
        // nothing would remain, it is used whole.
        subtotal = storedSubtotal - envio > kTotalsEpsilon ? storedSubtotal - envio : storedSubtotal;
    } else {
        // Last resort, working back from the total: 165 less 50 shipping and 15 tax gives 100. A
        // negative rest becomes 0.
        const double rest = storedTotal - envio - (esFactura ? storedTax : 0);
        subtotal = rest > kTotalsEpsilon ? rest : 0;
    }

    double tax = 0;
    // The lines' tax wins, then the stored tax, then whatever part of the stored total is still
    // unexplained. Other documents keep 0.
    if (esFactura) {
        if (taxSum > kTotalsEpsilon) tax = taxSum;
        else if (storedTax > kTotalsEpsilon) tax = storedTax;
        else if (storedTotal - subtotal - envio > kTotalsEpsilon) tax = storedTotal - subtotal - envio;
    }

    // Tax known only as a sum still gets a row, with its rate derived: 15 on a subtotal of 100
    // gives "ISV (15%)". Without a subtotal the label is plain "ISV" and the rate 0.
    if (esFactura && out.impuestos.empty() && tax > kTotalsEpsilon) {
        const double rate = subtotal > 0 ? tax * 100 / subtotal : 0;
        Json m = Json::object();
        m["id"] = 0;
        m["nombre"] = rate > 0 ? (QStringLiteral("ISV (") + totalsRateText(rate) + QStringLiteral("%)")).toStdString()
                               : std::string("ISV");
        m["porcentaje"] = cents::round2(rate);
        m["total"] = cents::round2(tax);
        out.impuestos.push_back(std::move(m));
    }

    const double sum = subtotal + envio + tax;
    const double total = sum > kTotalsEpsilon ? sum : storedTotal;

    out.subtotal = cents::round2(subtotal);
    out.envio = cents::round2(envio);
    out.isv = cents::round2(tax);
    out.total = cents::round2(total);
    // The sale was charged its stored total: when that is below the lines' sum the
    // backend took a discount off (the combos), which the documents print on its own
    // line so that the lines, the discount, the tax and the total add up.
    const std::int64_t totalCents =
        cents::toCents(out.subtotal).value_or(0) + cents::toCents(out.envio).value_or(0) + cents::toCents(out.isv).value_or(0);
    const std::int64_t cobradoCents = cents::toCents(storedTotal).value_or(0);
    // Lines worth 230.00 with a stored total of 200.00 give a discount of 30.00 and a total of
    // 200.00. A stored total that is missing, zero or not below the sum leaves the computed one.
    // Integer cents keep the comparison exact.
    if (sum > kTotalsEpsilon && cobradoCents > 0 && cobradoCents < totalCents) {
        out.descuento = double(totalCents - cobradoCents) / 100.0;
        out.total = double(cobradoCents) / 100.0;
    }
    return out;
}
