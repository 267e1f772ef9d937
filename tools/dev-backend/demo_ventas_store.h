#pragma once

#include <utility>
#include <vector>

#include "core/json.h"

namespace vok::test {
class FakeBackend;
struct FakeResource;
struct RecordedRequest;
}  // namespace vok::test

namespace vok::devbackend {

// The demo shop's sales: one record set (the "ventas" resource) that the point of sale,
// the editor, the lists, the documents, returns and renewals all read and write, so a
// sale stored by one is the same record everywhere. Totals are the sum of the lines
// (the demo company's prices include the tax), a pending sale is a receipt without a
// CAI, an invoiced one a "Factura" with its number and CAI.
test::FakeResource& demoVentas(test::FakeBackend& backend);

// A sale line of `cantidad` of the product `productoId` at `precio` (the product's own
// price when negative), with the product as the backend embeds it.
Json demoLineaVenta(test::FakeBackend& backend, long long productoId, double cantidad, double precio = -1);
// The delivery line the editor adds for a shipping cost.
Json demoLineaEnvio(double precio);
// The customer as a sale embeds it ({id, nombre}); null when the demo has no such customer.
Json demoClienteDeVenta(test::FakeBackend& backend, long long clienteId);

// The catalogue's combos that a sale's lines hold, as the backend finds them: every
// active combo (within its window, when it has one) applies as many times as the lines
// hold all its products in its quantities, and the units one combo takes count for no
// other. Each entry is {name, times, discount}, the discount in lempiras for all its
// times. The point of sale's combo check and the stored totals both use it, so what the
// cart proposes is what the sale stores. `unidades`: product id and units, per line.
Json demoCombosAplicados(test::FakeBackend& backend, const std::vector<std::pair<long long, double>>& unidades);
// The sum of the discounts of `demoCombosAplicados`.
double demoDescuentoCombos(const Json& aplicados);
// The combos offered at the point of sale: the catalogue's active ones.
Json demoCombosPos(test::FakeBackend& backend);

// Recomputes what follows from the lines and payments: the total (less the combo
// discount worked out when the lines were stored), the balance and the document (number
// and CAI once invoiced).
void demoCuadrarVenta(Json& venta);
// The tax breakdown of a stored sale, from its lines and their taxes as the invoice
// prints them: taxable base with shipping (`subtotal`, without the tax when the
// company's prices include it), the tax (each tax's share rounded once), the discount the
// store took off (what the lines, shipping and tax come to above the stored total) and
// the stored total.
struct DemoDesgloseVenta {
    double subtotal = 0;
    double descuento = 0;
    double impuesto = 0;
    double total = 0;
};
DemoDesgloseVenta demoDesgloseVenta(test::FakeBackend& backend, const Json& venta);

// The range's current number: the highest its invoices carry (the sales stored with its
// CAI), never below the number it started the demo with. The fiscal and branch screens
// show it, and the next invoice takes the one after it.
long long demoCaiNumeroActual(test::FakeBackend& backend, const Json& rango);

// Invoices the sale: "Facturada", the next invoice number and the CAI ("Factura"), or a
// numbered receipt without CAI when `tipoDocumento` is "Recibo".
void demoFacturarVenta(test::FakeBackend& backend, Json& venta, const std::string& tipoDocumento = "Factura");
// Applies what the point of sale or the editor sends (items, payments, customer, kind,
// condition, shipping cost) to `venta`; a JSON body or its multipart form alike.
void demoAplicarCuerpo(test::FakeBackend& backend, const test::RecordedRequest& req, Json& venta);
// Stores a new sale (id from the record set) and returns it.
Json& demoGuardarVenta(test::FakeBackend& backend, Json venta);

// The invoice record of a stored sale (the sale, its customer's addresses, the company
// record as the company screen has it).
Json demoFacturaRecord(test::FakeBackend& backend, const Json& venta);
// The currencies the letter documents convert to.
Json demoMonedas();

}  // namespace vok::devbackend
