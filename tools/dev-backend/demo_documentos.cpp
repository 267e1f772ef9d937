// The sale documents of the demo: the invoice record of every demo sale (the company,
// the sale with its lines, payments, CAI and a customer with addresses) and the
// currencies the letter documents convert to.

#include <cmath>

#include "demo_business.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

namespace {

// The 15 here and the factor 115 in demoFacturaRecord are set separately, so a change of rate has
// to reach both.
Json demoDocImpuesto() { return {{"id", 1}, {"nombre", "ISV 15%"}, {"porcentaje", 15}, {"activo", true}}; }

// Derives the lines from the sale's number alone, so a sale shows the same lines each time it is
// asked for. Sale 7 gets 2 + 7 % 4 = 5 lines starting at entry 7 % 6 = 1, the sugar, with quantity
// 1 + 7 % 3 = 2. The number must not be negative, because its remainder is an index into the
// catalogue.
Json demoDocLineas(long long id) {
    struct Linea {
        const char* nombre;
        const char* codigo;
        double precio;
        // The product's own price, sent inside producto, while precio is what the line charges:
        // the sugar goes at 32.5 against 35.0.
        double normal;
        const char* descripcion;
    };
    static const Linea catalogo[] = {
        {"Café molido 400 g", "7421000000011", 85.0, 85.0, "Tostado medio, Marcala"},
        {"Azúcar morena 2 lb", "7421000000028", 32.5, 35.0, ""},
        {"Arroz blanco 5 lb", "7421000000035", 74.0, 74.0, "Grano largo"},
        {"Frijol rojo 2 lb", "7421000000042", 46.0, 48.0, ""},
        {"Aceite vegetal 1 L", "7421000000059", 68.0, 68.0, ""},
        {"Recarga de agua 5 galones", "7421000000349", 35.0, 35.0, "Botellón retornable"},
    };
    Json out = Json::array();
    // Two to five lines, fewer than the six entries, so no product comes twice in a sale.
    const int n = 2 + int(id % 4);
    for (int k = 0; k < n; ++k) {
        const Linea& l = catalogo[(id + k) % 6];
        out.push_back({{"producto_id", (id + k) % 6 + 1},
                       {"cantidad", double(1 + (id + k) % 3)},
                       {"precio", l.precio},
                       {"producto",
                        {{"nombre", l.nombre},
                         {"codigo_barra", l.codigo},
                         {"precio", l.normal},
                         {"descripcion", l.descripcion},
                         {"impuesto", demoDocImpuesto()}}}});
    }
    // The delivery line has no producto, so a reader must not count on one; its price still enters
    // the subtotal.
    if (id % 3 == 0) out.push_back({{"descripcion", "Envío a domicilio"}, {"cantidad", 1}, {"precio", 50.0}, {"es_envio", true}});
    return out;
}

}  // namespace

Json demoFacturaRecord(const Json& venta) {
    Json v = venta;
    const long long id = v.value("id", 0LL);
    v["detalles"] = demoDocLineas(id);
    double subtotal = 0;
    for (const Json& d : v["detalles"]) subtotal += d.value("cantidad", 0.0) * d.value("precio", 0.0);
    // Adds the 15% and rounds to cents in one step, since subtotal * 115 is the total in cents.
    // Sale 1 has 2 * 32.5 + 3 * 74 + 46 = 333, which gives 38295 cents or 382.95; its default
    // payment hands over the next full hundred, 400.
    const double total = std::round(subtotal * 115) / 100;
    v["total"] = total;
    v["tipo_documento"] = id % 5 == 0 ? "Recibo" : "Factura";
    v["moneda"] = {{"nombre", "Lempira"}, {"simbolo", "L."}, {"codigo", "HNL"}, {"tasa_cambio", 1}};
    // Payments adjusted through the demo stay as adjusted.
    if (!v["pagos"].is_array() || v["pagos"].empty())
        v["pagos"] = Json::array(
            {{{"id", id * 10}, {"metodo", "Efectivo"}, {"monto", total}, {"monto_entregado", std::ceil(total / 100) * 100}}});
    v["cai"] = {{"cai", "35A1B2-C3D4E5-F60718-293A4B-5C6D7E-8F"},
                {"prefijo", "000-001-01"},
                {"rango_inicial", 1},
                {"rango_final", 5000},
                {"fecha_limite", "2027-06-30"}};
    Json& cliente = v["cliente"];
    // A missing customer becomes an object so that the fields below can be set by name; one that
    // is already an object keeps its other fields.
    if (!cliente.is_object()) cliente = Json::object();
    cliente["rtn"] = "08011990123456";
    cliente["telefono"] = "9876-" + std::to_string(1000 + id % 9000);
    cliente["direccion"] = "Col. Palmira, Tegucigalpa";
    // The department is plain text in the first address and an object in the second, and the
    // default address comes last, so a reader has to handle both forms and look for the flag.
    cliente["direcciones"] = Json::array(
        {{{"direccion", "Bo. El Centro, 3 calle"}, {"ciudad", {{"nombre", "Comayagüela"}}}, {"departamento", "Francisco Morazán"}},
         {{"predeterminada", true},
          {"direccion", "Res. Las Hadas, casa 12"},
          {"ciudad", {{"nombre", "Tegucigalpa"}}},
          {"departamento", {{"nombre", "Francisco Morazán"}}},
          {"pais", "Honduras"}}});
    Json empresa = {{"id", 1},
                    {"razon_social", "Comercial Demo S. de R.L."},
                    {"nombre", "Comercial Demo"},
                    {"rtn", "08019000000001"},
                    {"direccion", "Col. Palmira, Tegucigalpa"},
                    {"telefono", "2234-5678"},
                    {"email", "info@demo.hn"},
                    {"logo", "logo-demo.png"},
                    {"modo_isv", "exclusivo"}};
    return {{"venta", v}, {"empresa", empresa}};
}

// The euro's rate is text and its default flag the number 0, where the other two have a number and
// a boolean, so a reader has to accept both forms.
Json demoMonedas() {
    return Json::array({{{"id", 1}, {"nombre", "Lempira"}, {"nombre_plural", "Lempiras"}, {"simbolo", "L."}, {"codigo", "HNL"},
                         {"tasa_cambio", 1}, {"es_predeterminada", true}},
                        {{"id", 2}, {"nombre", "Dólar"}, {"nombre_plural", "Dólares"}, {"simbolo", "$"}, {"codigo", "USD"},
                         {"tasa_cambio", 0.0405}, {"es_predeterminada", false}},
                        {{"id", 3}, {"nombre", "Euro"}, {"nombre_plural", "Euros"}, {"simbolo", "€"}, {"codigo", "EUR"},
                         {"tasa_cambio", "0.0372"}, {"es_predeterminada", 0}}});
}

}  // namespace vok::devbackend
