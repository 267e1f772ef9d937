#pragma once

// Every amount of a sale being built at the point of sale or in the sale editor, worked
// out in whole cents from the screen's inputs. Nothing is stored: the screens ask again
// after every change, so a line, the discount, the tip or the document type shows at once.
// Cents enter through the one cents rule (documents/cents.h), so the point of sale and the
// invoice of the same sale never differ by a cent.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "models/cart_item.h"

namespace pos_totales {

// Amounts past this many cents (L. 100,000,000,000.00) are refused by the screens, so no
// sum of them can leave 64 bits.
inline constexpr std::int64_t kMaxCents = 10'000'000'000'000;  // 10^13

enum class Pantalla { Pos, Editor };

// Cents of an amount by the one rule; 0 for an amount that is not finite or does not fit.
std::int64_t toCents(double amount);
// The amount rounded to cents by that rule, in lempiras.
double round2(double amount);
// "L. " and the cents of the amount with two decimals, no thousands separator, a minus
// after the prefix: "L. 1234.50", "L. -12.50".
QString money(double amount);
QString moneyCents(std::int64_t cents);

// "restaurante" after trimming and lower-casing.
bool esRestaurante(const QString& actividadEconomica);
// The wholesale price for a wholesale customer when it is above 0, else the list price.
double precioBaseProducto(const productos_model::Producto& producto, bool clienteMayorista);
// The product's tax takes part: a tax that is active (the documents' one reading of
// `activo`) with a rate above 0.
bool impuestoAplicable(const productos_model::Producto& producto);

// The global discount lowers each line's unit price: p × (1 − discount) cut to cents by the
// one cents rule. The lowered prices are what the sale stores, so the discount shown, the
// tax on the lowered base and the stored sale agree to the cent.
double precioConDescuento(double precio, double descuentoGlobal);
std::vector<cart_item::CartItem> lineasConDescuento(const std::vector<cart_item::CartItem>& items,
                                                    double descuentoGlobal);

struct Entrada {
    const std::vector<cart_item::CartItem>* items = nullptr;
    double descuentoGlobal = 0;  // a fraction of the products subtotal
    std::int64_t descuentoCombosCents = 0;
    double propina = 0;
    double costoEnvio = 0;  // the sale editor only
    QString modoIsv = QStringLiteral("exclusivo");
    QString tipoDocumento = QStringLiteral("Recibo");
    std::vector<double> pagos;  // the sale editor's payments, lempiras
    Pantalla pantalla = Pantalla::Pos;
};

struct DetalleImpuesto {
    qint64 impuestoId = 0;
    QString nombre;
    std::int64_t cents = 0;
    double total() const { return double(cents) / 100.0; }
};

struct Totales {
    std::int64_t subtotalProductos = 0;  // P: line prices × quantities
    std::int64_t subtotalLista = 0;      // L: list prices × quantities
    std::int64_t envio = 0;              // the editor's shipping
    std::int64_t impuesto = 0;           // T: per tax, on the discounted lines, each tax rounded once
    std::int64_t subtotal = 0;           // S: P (+ shipping) − included tax of an inclusive invoice
    std::int64_t descuento = 0;          // D: P less the lines at their discounted prices
    std::int64_t descuentoLista = 0;     // max(0, L − P)
    std::int64_t recargo = 0;            // max(0, P − L)
    std::int64_t descuentoTotal = 0;     // D + max(0, L − P)
    std::int64_t combos = 0;
    std::int64_t total = 0;              // S + T − D − combos
    std::int64_t propina = 0;
    std::int64_t totalCobro = 0;         // total + tip
    std::int64_t pagos = 0;              // editor
    std::int64_t unidades = 0;           // itemsCount
    std::size_t lineas = 0;
    std::vector<DetalleImpuesto> detalle;
    // Some line amount or sum left the bounds (kMaxCents): the change that led here is refused.
    bool excede = false;

    double avgTicket() const { return lineas == 0 ? 0.0 : (double(total) / 100.0) / double(lineas); }
    double faltante() const { return double(totalCobro - pagos) / 100.0; }
    bool esModoIsvInclusivo = false;
};

// The line's amount in cents (unit price cents × quantity), or none when it leaves the bounds.
std::optional<std::int64_t> lineaCents(const cart_item::CartItem& item);
// The tax of one line for the given document type and mode (0 unless "Factura"), rounded on
// its own; the totals round each tax's sum once instead.
std::int64_t lineTaxCents(const cart_item::CartItem& item, const QString& tipoDocumento, const QString& modoIsv);

Totales calcular(const Entrada& entrada);

}  // namespace pos_totales
