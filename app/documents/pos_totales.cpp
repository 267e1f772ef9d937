/*
 * Works out a sale's amounts in whole 64-bit cents. `calcular` passes once over the lines,
 * gathering sums at the sale's, the discounted and the list prices along with the tax of each tax
 * id, then derives shipping, subtotal, discounts and total in that order. Amounts in lempiras
 * enter through `toCents`, while a tax stays a double until its lines are summed. A result out of
 * range does not stop the work: it raises one flag in the accumulator, returned as `excede`, which
 * the caller must read before relying on the figures.
 */
#include "documents/pos_totales.h"

#include <cmath>
#include <cstdlib>

#include "documents/cents.h"

namespace pos_totales {

namespace {

// A value already in cents (a tax share, a discount) rounded to whole cents by the one rule.
std::int64_t totalesRoundCentsValue(double centsValue) {
    if (!std::isfinite(centsValue)) return 0;
    return toCents(centsValue / 100.0);
}

// Sums that stop at the bounds instead of wrapping; the flag tells the caller.
struct TotalesAcc {
    // Once raised it is not lowered again, so a single overflow marks the whole calculation.
    bool excede = false;
    std::int64_t add(std::int64_t a, std::int64_t b) {
        std::int64_t out = 0;
        const bool overflow = __builtin_add_overflow(a, b, &out);
        return kept(overflow, a, out);
    }
    std::int64_t sub(std::int64_t a, std::int64_t b) {
        std::int64_t out = 0;
        const bool overflow = __builtin_sub_overflow(a, b, &out);
        return kept(overflow, a, out);
    }
    // The result, or the first operand unchanged when the operation overflowed.
    std::int64_t kept(bool overflow, std::int64_t a, std::int64_t out) {
        if (overflow) excede = true;
        return overflow ? a : out;
    }
    // A sum can fit 64 bits and still lie past the screens' limit, so finished amounts are tested
    // against it separately.
    void check(std::int64_t v) {
        if (v > kMaxCents || v < -kMaxCents) excede = true;
    }
};

}  // namespace

std::int64_t toCents(double amount) { return cents::toCents(amount).value_or(0); }

double round2(double amount) { return cents::round2(amount); }

QString moneyCents(std::int64_t c) {
    const bool negative = c < 0;
    // The magnitude of INT64_MIN does not fit; such amounts never reach the screens.
    const std::uint64_t abs = negative ? std::uint64_t(0) - std::uint64_t(c) : std::uint64_t(c);
    QString text = QStringLiteral("L. ");
    if (negative) text += QLatin1Char('-');
    text += QString::number(abs / 100);
    text += QLatin1Char('.');
    text += QStringLiteral("%1").arg(abs % 100, 2, 10, QLatin1Char('0'));
    return text;
}

QString money(double amount) { return moneyCents(toCents(amount)); }

bool esRestaurante(const QString& actividadEconomica) {
    return actividadEconomica.trimmed().toLower() == QStringLiteral("restaurante");
}

double precioBaseProducto(const productos_model::Producto& producto, bool clienteMayorista) {
    if (clienteMayorista && producto.precioMayorista > 0) return producto.precioMayorista;
    return producto.precio;
}

bool impuestoAplicable(const productos_model::Producto& producto) {
    if (!producto.impuestos) return false;
    const auto& imp = *producto.impuestos;
    // A rate that is NaN or infinite counts as no tax, which keeps it out of the sums.
    return imp.estaActivo() && std::isfinite(imp.porcentaje) && imp.porcentaje > 0;
}

double precioConDescuento(double precio, double descuentoGlobal) {
    // Without a usable discount the price comes back as it is, not even rounded. Otherwise the
    // discount is a fraction: 19.99 with 0.1 is 17.991, stored as 17.99.
    if (!std::isfinite(descuentoGlobal) || descuentoGlobal == 0) return precio;
    return round2(precio * (1.0 - descuentoGlobal));
}

std::vector<cart_item::CartItem> lineasConDescuento(const std::vector<cart_item::CartItem>& items,
                                                    double descuentoGlobal) {
    std::vector<cart_item::CartItem> out = items;
    for (auto& item : out) item.precio = precioConDescuento(item.precio, descuentoGlobal);
    return out;
}

// The unit price is rounded before it is multiplied, so 3 units at 10.50 are 1050 × 3 = 3150
// cents. The product is tested first for 64 bits and then for `kMaxCents`.
std::optional<std::int64_t> lineaCents(const cart_item::CartItem& item) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(toCents(item.precio), std::int64_t(item.cantidad), &out)) return std::nullopt;
    if (out > kMaxCents || out < -kMaxCents) return std::nullopt;
    return out;
}

namespace {

// A line's tax before any rounding, in cents.
double totalesRawTaxOf(std::int64_t lineCents, double r, bool inclusivo) {
    const double c = double(lineCents);
    // At 15 %, an inclusive line of 115.00 holds 11500 × 15 / 115 = 1500 cents of tax; an
    // exclusive line of 100.00 adds 10000 × 15 / 100 = 1500.
    return inclusivo ? c * r / (r + 100.0) : c * r / 100.0;
}

// One tax's lines summed before rounding, as the invoice does.
struct TotalesTaxSum {
    qint64 impuestoId = 0;
    QString nombre;
    double cobrado = 0;  // what the sale adds or holds
    double mostrado = 0; // what the detail row shows
};

}  // namespace

// Taxes the price the item carries and applies no global discount; lines from `lineasConDescuento`
// already carry the lowered price. A line out of bounds is taxed as 0.
std::int64_t lineTaxCents(const cart_item::CartItem& item, const QString& tipoDocumento, const QString& modoIsv) {
    if (tipoDocumento != QStringLiteral("Factura") || !impuestoAplicable(item.producto)) return 0;
    return totalesRoundCentsValue(totalesRawTaxOf(lineaCents(item).value_or(0), item.producto.impuestos->porcentaje,
                                                  modoIsv == QStringLiteral("inclusivo")));
}

Totales calcular(const Entrada& e) {
    Totales t;
    TotalesAcc acc;
    const bool factura = e.tipoDocumento == QStringLiteral("Factura");
    const bool inclusivo = e.modoIsv == QStringLiteral("inclusivo");
    t.esModoIsvInclusivo = factura && inclusivo;
    const bool editor = e.pantalla == Pantalla::Editor;

    // Stands in for a null `items`; being static, it can be bound by reference without copying a
    // cart.
    static const std::vector<cart_item::CartItem> kNinguno;
    const auto& items = e.items ? *e.items : kNinguno;
    t.lineas = items.size();
    const double descuentoGlobal = std::isfinite(e.descuentoGlobal) ? e.descuentoGlobal : 0.0;
    std::int64_t rebajado = 0;  // P at the discounted prices
    std::vector<TotalesTaxSum> sumas;
    for (const auto& item : items) {
        const auto line = lineaCents(item);
        if (!line) acc.excede = true;
        const std::int64_t c = line.value_or(0);
        t.subtotalProductos = acc.add(t.subtotalProductos, c);
        // A copy with only the price changed, so the discounted line passes through the same
        // rounding and bounds test as the original.
        cart_item::CartItem bajo = item;
        bajo.precio = precioConDescuento(item.precio, descuentoGlobal);
        const auto lineBajo = lineaCents(bajo);
        if (!lineBajo) acc.excede = true;
        const std::int64_t cb = lineBajo.value_or(0);
        rebajado = acc.add(rebajado, cb);

        // The list amount uses the product's own price, not the line's, which may be a wholesale
        // or edited one.
        std::int64_t lista = 0;
        if (__builtin_mul_overflow(toCents(item.producto.precio), std::int64_t(item.cantidad), &lista)) {
            acc.excede = true;
            lista = 0;
        }
        t.subtotalLista = acc.add(t.subtotalLista, lista);
        t.unidades = acc.add(t.unidades, item.cantidad);

        if (!impuestoAplicable(item.producto)) continue;
        const auto& imp = *item.producto.impuestos;
        const double tax = factura ? totalesRawTaxOf(cb, imp.porcentaje, inclusivo) : 0.0;
        // The sale screen lists, for a receipt, the tax an exclusive invoice would add.
        const double shown = editor ? tax : totalesRawTaxOf(cb, imp.porcentaje, factura && inclusivo);
        // Looked up afresh for each line, because `push_back` may move the entries and leave an
        // older pointer dangling.
        TotalesTaxSum* entry = nullptr;
        for (auto& d : sumas)
            if (d.impuestoId == imp.id) entry = &d;
        if (!entry) {
            sumas.push_back({imp.id, imp.nombre.value_or(QStringLiteral("Impuesto")), 0, 0});
            entry = &sumas.back();
        }
        entry->cobrado += tax;
        entry->mostrado += shown;
    }
    // Rounding once per tax keeps the fractions of a cent that rounding line by line would drop or
    // add.
    for (const auto& suma : sumas) {
        t.impuesto = acc.add(t.impuesto, totalesRoundCentsValue(suma.cobrado));
        t.detalle.push_back({suma.impuestoId, suma.nombre, totalesRoundCentsValue(suma.mostrado)});
    }

    t.envio = editor ? toCents(e.costoEnvio) : 0;
    acc.check(t.envio);
    t.subtotal = acc.add(t.subtotalProductos, t.envio);
    // An included tax is already inside the prices, so it leaves the subtotal here and returns in
    // the total: prices of 11500 with 1500 of tax give a subtotal of 10000 and a total of 11500.
    if (t.esModoIsvInclusivo) t.subtotal = acc.sub(t.subtotal, t.impuesto);

    // An exclusive invoice of 10000 cents with a discount of 0.1 and a 15 % tax has 9000 after the
    // discount, so the discount is 1000, the tax 1350 and the total 10000 + 1350 − 1000 = 10350.
    t.descuento = acc.sub(t.subtotalProductos, rebajado);
    // At most one of these two is above 0: the lines are sold below the list prices in sum, or
    // above them.
    t.descuentoLista = t.subtotalLista > t.subtotalProductos ? acc.sub(t.subtotalLista, t.subtotalProductos) : 0;
    t.recargo = t.subtotalProductos > t.subtotalLista ? acc.sub(t.subtotalProductos, t.subtotalLista) : 0;
    t.descuentoTotal = acc.add(t.descuento, t.descuentoLista);
    t.combos = e.descuentoCombosCents;

    t.total = acc.sub(acc.sub(acc.add(t.subtotal, t.impuesto), t.descuento), t.combos);
    t.propina = toCents(e.propina);
    t.totalCobro = acc.add(t.total, t.propina);
    for (double p : e.pagos) t.pagos = acc.add(t.pagos, toCents(p));

    // Runs after the amounts are final, since sums of lines within the limit can still pass it.
    for (std::int64_t v : {t.subtotalProductos, t.subtotalLista, t.impuesto, t.subtotal, t.descuento, t.combos,
                           t.total, t.propina, t.totalCobro, t.pagos})
        acc.check(v);
    t.excede = acc.excede;
    return t;
}

}  // namespace pos_totales
