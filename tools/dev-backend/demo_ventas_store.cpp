// The demo shop's one record set of sales and what every module does with it: lines
// built from the catalogue, totals from the lines, payments and balance, invoicing
// with number and CAI, and the invoice record the documents print.

#include "demo_ventas_store.h"
#include "core/honduras_clock.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "demo_negocio.h"
#include "demo_productos.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResource;
using test::RecordedRequest;

namespace {

// Builds, prices, invoices and stores the demo's sales as JSON rows of the backend's "ventas"
// resource. A request body passes through demoAplicarCuerpo(), which makes lines from the
// catalogue, works out the combo discount and replaces payments and customer; demoGuardarVenta()
// then gives a new sale its id and place. Changes end in demoCuadrarVenta(), which derives total,
// balance and document data from the lines and payments, so those fields are not to be set by
// hand. Invoicing sets the number first and squares the sale afterwards, because the CAI is
// attached only to a numbered sale. Numbers may arrive as text, which is why values are read
// through the small vs helpers.
double vsNumber(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return 0.0;
}

// 7, 7.0 and "7" all give 7. Null, other types and unreadable text give 0, which callers treat as
// no id.
long long vsId(const Json& v) {
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number()) return static_cast<long long>(v.get<double>());
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toLongLong();
    return 0;
}

// Rounds to two decimals, halves away from zero: 10.666 becomes 10.67.
double vsCents(double v) { return std::round(v * 100) / 100; }

// A missing key and a null both read as empty text; a value that is not text is written out as
// JSON, so 5 gives "5".
std::string vsText(const Json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::string vsNow() { return HondurasClock::nowUtc().toString(Qt::ISODate).toStdString(); }

// A form's bracketed fields ("items[0][precio]") as the JSON body they stand for; the
// values stay text, as a form sends them.
Json vsFormBody(const RecordedRequest& req) {
    Json out = Json::object();
    for (const auto& part : req.parts) {
        if (part.isFile()) continue;
        // "items[0][precio]" splits into "items", "0]" and "precio]"; the loop below cuts the
        // closing bracket off all but the first.
        QStringList keys = part.name.split(QLatin1Char('['));
        for (int i = 1; i < keys.size(); ++i) keys[i].chop(1);
        Json* at = &out;
        for (int i = 0; i < keys.size(); ++i) {
            const bool last = i + 1 == keys.size();
            bool index = false;
            const int n = keys[i].toInt(&index);
            // A small number is a position in an array. From 200 on it is treated as an object
            // key, so a large index cannot force a huge array to be filled.
            if (index && n >= 0 && n < 200) {
                // The key decides what its container is, so an empty object put there as a filler
                // turns into an array or stays an object as needed.
                if (!at->is_array()) *at = Json::array();
                while (int(at->size()) <= n) at->push_back(Json::object());
                // The array has been grown before this pointer is taken, so it stays valid while
                // the rest of the name is followed.
                at = &(*at)[n];
            } else {
                if (!at->is_object()) *at = Json::object();
                at = &(*at)[keys[i].toStdString()];
            }
            // The last key replaces its placeholder with the text: "items[0][precio]" with 25 ends
            // as {"items":[{"precio":"25"}]}.
            if (last) *at = part.text().toStdString();
        }
    }
    return out;
}

}  // namespace

FakeResource& demoVentas(FakeBackend& backend) { return backend.resource(QStringLiteral("ventas")); }

// A negative price asks for the catalogue's price; zero is kept as a real price. A product that is
// not in the catalogue gets a made-up name, and with a negative price it ends at 0.
Json demoLineaVenta(FakeBackend& backend, long long productoId, double cantidad, double precio) {
    Json producto = {{"id", productoId}, {"nombre", "Producto " + std::to_string(productoId)}};
    if (const Json* p = backend.resource(QStringLiteral("productos")).find(productoId)) {
        // The product's data is copied into the line, so a later change in the catalogue does not
        // alter sales already made.
        producto = {{"id", productoId},
                    {"nombre", (*p)["nombre"]},
                    {"codigo_barra", (*p).value("codigo_barra", Json(""))},
                    {"descripcion", (*p).value("descripcion", Json(""))},
                    {"precio", (*p)["precio"]},
                    {"existencias", (*p).value("existencias", Json(0))},
                    {"impuesto_id", (*p).value("impuesto_id", Json())}};
        // The whole tax record goes along, since demoDesgloseVenta() reads its rate and active
        // flag from the line's product.
        for (const Json& i : demoImpuestos())
            if (vsId(i["id"]) == vsId((*p).value("impuesto_id", Json()))) producto["impuesto"] = i;
        if (precio < 0) precio = vsNumber((*p)["precio"]);
    }
    // Whole quantities are written as integers, as the backend does (the editor reads them so).
    const Json qty = cantidad == std::floor(cantidad) ? Json(static_cast<long long>(cantidad)) : Json(cantidad);
    return {{"producto_id", productoId}, {"producto", producto}, {"cantidad", qty}, {"precio", std::max(0.0, precio)}};
}

// The line has no producto_id, which keeps it out of the combo count, and es_envio lets the
// breakdown set it apart from goods.
Json demoLineaEnvio(double precio) {
    return {{"descripcion", "Envío a domicilio"}, {"cantidad", 1}, {"precio", precio}, {"es_envio", true}};
}

// Gives null for an unknown customer; demoAplicarCuerpo() then clears the sale's customer id as
// well.
Json demoClienteDeVenta(FakeBackend& backend, long long clienteId) {
    if (const Json* c = backend.resource(QStringLiteral("clientes")).find(clienteId))
        return {{"id", clienteId}, {"nombre", (*c)["nombre"]}};
    return Json();
}

namespace {

bool vsVerdadero(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    return v.is_string() && (v.get<std::string>() == "1" || v.get<std::string>() == "true");
}

// The combo is on sale now: active and, when limited in time, inside its window (stored
// as Honduras wall-clock times).
bool vsComboVigente(const Json& combo) {
    if (!vsVerdadero(combo.value("is_active", Json()))) return false;
    if (!vsVerdadero(combo.value("is_limited_time", Json()))) return true;
    // Text of the form year to second sorts in time order, so plain string comparison is enough.
    // Cutting the limits to 19 characters drops fractions and zone; both limits are inclusive and
    // an empty one is open.
    const std::string ahora = HondurasClock::now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    const std::string desde = vsText(combo, "starts_at").substr(0, 19);
    const std::string hasta = vsText(combo, "ends_at").substr(0, 19);
    return (desde.empty() || desde <= ahora) && (hasta.empty() || ahora <= hasta);
}

// The catalogue's current price wins; the copy inside the combo item serves only when the product
// is not found there.
double vsPrecioProducto(FakeBackend& backend, const Json& item) {
    if (const Json* p = backend.resource(QStringLiteral("productos")).find(vsId(item.value("product_id", Json()))))
        return vsNumber((*p).value("precio", Json(0)));
    return vsNumber(item.value("product", Json::object()).value("precio", Json(0)));
}

// What one application of the combo takes off its products' normal prices: the lines'
// own combo prices, then the combo's percentage of that or its fixed amount.
double vsDescuentoDeUnCombo(FakeBackend& backend, const Json& combo) {
    double normal = 0, precioCombo = 0;
    for (const Json& item : combo.value("items", Json::array())) {
        if (!item.is_object()) continue;
        // A missing quantity, or one below 1, counts as 1.
        const double q = std::max(1.0, vsNumber(item.value("quantity", Json(1))));
        const double precio = vsPrecioProducto(backend, item);
        // Without a price of its own the item enters the combo at its normal price.
        const Json& propio = item.value("combo_unit_price", Json());
        normal += q * precio;
        precioCombo += q * (propio.is_null() ? precio : vsNumber(propio));
    }
    const double valor = vsNumber(combo.value("discount_value", Json(0)));
    // Two units at 100 with a combo price of 90 and 10 percent: normal 200, combo 180, reduction
    // 18, so 200 - 180 + 18 = 38 comes off.
    const double rebaja = vsText(combo, "discount_type") == "percentage" ? precioCombo * valor / 100 : valor;
    // The limits keep a combo from raising the price or taking off more than its products cost: a
    // fixed 500 on goods worth 200 takes off 200.
    return std::clamp(normal - precioCombo + rebaja, 0.0, normal);
}

}  // namespace

Json demoCombosPos(FakeBackend& backend) {
    Json out = Json::array();
    for (const Json& c : backend.resource(QStringLiteral("combos")).rows)
        if (c.is_object() && vsComboVigente(c)) out.push_back(c);
    return out;
}

Json demoCombosAplicados(FakeBackend& backend, const std::vector<std::pair<long long, double>>& unidades) {
    std::map<long long, double> libres;
    // Only whole units count towards combos, rounded down line by line: a line of 2.5 adds 2.
    // Lines of the same product are added together.
    for (const auto& [producto, cantidad] : unidades) libres[producto] += std::floor(std::max(0.0, cantidad));
    Json aplicados = Json::array();
    // Combos are tried in their stored order, so an earlier one takes units that a later one could
    // have used.
    for (const Json& combo : demoCombosPos(backend)) {
        const Json items = combo.value("items", Json::array());
        // -1 means no item has been looked at yet, so a combo without items is skipped below just
        // like one that does not fit.
        long long veces = -1;
        for (const Json& item : items) {
            if (!item.is_object()) continue;
            const double q = std::max(1.0, vsNumber(item.value("quantity", Json(1))));
            // A product that is not in the sale is entered with 0 units, which makes the combo fit
            // zero times.
            const long long cabe = static_cast<long long>(std::floor(libres[vsId(item.value("product_id", Json()))] / q));
            // The scarcest item decides: 5 units of a product needed twice and 1 of another needed
            // once give min(2, 1) = 1.
            veces = veces < 0 ? cabe : std::min(veces, cabe);
        }
        if (veces <= 0) continue;
        // The units used are taken away so that the next combo cannot count them again.
        for (const Json& item : items)
            if (item.is_object())
                libres[vsId(item.value("product_id", Json()))] -= double(veces) * std::max(1.0, vsNumber(item.value("quantity", Json(1))));
        aplicados.push_back({{"name", combo.value("name", Json("Combo"))},
                             {"times", veces},
                             {"discount", vsCents(double(veces) * vsDescuentoDeUnCombo(backend, combo))}});
    }
    return aplicados;
}

double demoDescuentoCombos(const Json& aplicados) {
    double total = 0;
    for (const Json& a : aplicados) total += vsNumber(a.value("discount", Json(0)));
    return vsCents(total);
}

// Recomputes the derived fields from lines, payments, discount and state, so it can be called
// repeatedly and must run after any of those change.
void demoCuadrarVenta(Json& venta) {
    double total = 0;
    for (const Json& d : venta.value("detalles", Json::array())) total += vsNumber(d["cantidad"]) * vsNumber(d["precio"]);
    // Lines of 2 x 50 and 1 x 30 with a combo discount of 10 give 120. A discount larger than the
    // lines stops at 0.
    total = vsCents(std::max(0.0, total - vsNumber(venta.value("descuento_combos", Json(0)))));
    venta["total"] = total;
    venta["subtotal"] = total;
    double pagado = 0;
    for (const Json& p : venta.value("pagos", Json::array())) pagado += vsNumber(p["monto"]);
    const bool anulada = vsText(venta, "estado") == "Anulada";
    // Rounding the difference keeps a tiny floating-point remainder from leaving a paid sale open.
    // An overpayment gives 0, and a voided sale owes nothing whatever was paid.
    const double saldo = anulada ? 0.0 : std::max(0.0, vsCents(total - pagado));
    venta["saldo_pendiente"] = saldo;
    // The balance is tested before the payments, so a sale with a total of 0 is "Pagada" without
    // any. A total of 120 with 50 paid leaves 70 and "Parcial".
    venta["estado_cobro"] = anulada ? "Anulada" : saldo <= 0 ? "Pagada" : pagado > 0 ? "Parcial" : "Pendiente";
    // The number, not the state, marks a sale as invoiced here.
    const bool numerada = !vsText(venta, "numero_factura").empty();
    if (!numerada) {
        // Not invoiced yet: the document the sale was asked as ("Factura con CAI" at the
        // point of sale is a "Factura"), a receipt when none; no CAI before its number.
        if (vsText(venta, "tipo_documento") != "Factura") venta["tipo_documento"] = "Recibo";
        venta.erase("cai");
    } else if (vsText(venta, "tipo_documento") != "Recibo") {
        venta["tipo_documento"] = "Factura";
        // The CAI of the sale's branch, as the fiscal screen lists it.
        const long long sucursal = vsId(venta.value("sucursal_id", Json()));
        // A sale without a branch uses the range of branch 1.
        const Json rango = demoCaiActivo(sucursal > 0 ? sucursal : 1);
        if (rango.is_object())
            venta["cai"] = {{"cai", rango["cai"]},
                            {"prefijo", rango["prefijo"]},
                            {"rango_inicial", rango["numero_inicial"]},
                            {"rango_final", rango["numero_final"]},
                            {"fecha_limite", rango.value("fecha_limite", std::string()).substr(0, 10)}};
    }
}

DemoDesgloseVenta demoDesgloseVenta(FakeBackend& backend, const Json& venta) {
    QString modo = QString::fromStdString(vsText(demoEmpresa(backend), "modo_isv")).trimmed().toLower();
    // Inclusive prices already contain the tax, which changes both the tax formula and the base
    // below.
    const bool inclusivo = modo == QLatin1String("inclusivo");
    double libre = 0, gravado = 0, envio = 0;
    std::map<long long, double> porImpuesto;
    for (const Json& d : venta.value("detalles", Json::array())) {
        if (!d.is_object()) continue;
        const double linea = vsNumber(d.value("cantidad", Json(0))) * vsNumber(d.value("precio", Json(0)));
        const Json& esEnvio = d.value("es_envio", Json(false));
        // The flag may be stored as true or as 1. Shipping carries no tax and joins the subtotal
        // only at the end.
        if (esEnvio == Json(true) || esEnvio == Json(1)) {
            envio += linea;
            continue;
        }
        // A tax on the line itself goes before the one of its product.
        Json impuesto = d.value("impuesto", Json());
        if (!impuesto.is_object()) impuesto = d.value("producto", Json::object()).value("impuesto", Json());
        const double tasa = impuesto.is_object() ? vsNumber(impuesto.value("porcentaje", Json(0))) : 0;
        // The rate is tested first because a line without a tax object has rate 0, and asking a
        // null for "activo" would throw. An inactive tax leaves the line untaxed.
        if (tasa <= 0 || impuesto.value("activo", Json(false)) != Json(true)) {
            libre += linea;
            continue;
        }
        // At 15 percent an inclusive 115 holds 115 x 15 / 115 = 15, and an exclusive 100 adds 15.
        // Amounts are gathered per tax and rounded once, so fractions of a cent on single lines
        // are not lost.
        porImpuesto[vsId(impuesto.value("id", Json()))] += inclusivo ? linea * tasa / (tasa + 100) : linea * tasa / 100;
        gravado += linea;
    }
    DemoDesgloseVenta out;
    for (const auto& [id, monto] : porImpuesto) out.impuesto += vsCents(monto);
    out.impuesto = vsCents(out.impuesto);
    const double base = vsCents(libre + gravado - (inclusivo ? out.impuesto : 0));
    out.subtotal = vsCents(base + vsCents(envio));
    out.total = vsCents(vsNumber(venta.value("total", Json(0))));
    // The discount is what the stored total lacks: an inclusive line of 115 sold at 105 gives 100
    // + 15 - 105 = 10.
    out.descuento = std::max(0.0, vsCents(out.subtotal + out.impuesto - out.total));
    return out;
}

// Takes the higher of the range's stored current number and the highest number used by a sale, so
// invoices made while the demo runs count without updating the range.
long long demoCaiNumeroActual(FakeBackend& backend, const Json& rango) {
    if (!rango.is_object()) return 0;
    const std::string cai = vsText(rango, "cai");
    const QString prefijo = QString::fromStdString(vsText(rango, "prefijo"));
    long long ultimo = vsId(rango.value("numero_actual", Json()));
    for (const Json& v : demoVentas(backend).rows) {
        const Json& suyo = v.contains("cai") ? v["cai"] : Json();
        // Comparing the CAI itself leaves out sales that belong to another range, even one with
        // the same prefix.
        if (!suyo.is_object() || vsText(suyo, "cai") != cai) continue;
        const QString n = QString::fromStdString(vsText(v, "numero_factura"));
        // What follows the prefix is the number: eight digits ending in 41 read as 41. A number
        // with another prefix is passed over.
        if (n.startsWith(prefijo)) ultimo = std::max(ultimo, n.mid(prefijo.size()).toLongLong());
    }
    return ultimo;
}

// Does not look at the sale's present state; the invoicing route turns away invoiced and voided
// sales before calling it.
void demoFacturarVenta(FakeBackend& backend, Json& venta, const std::string& tipoDocumento) {
    // The next number of the branch's CAI range: one past its current number.
    const long long sucursal = vsId(venta.value("sucursal_id", Json()));
    const Json rango = demoCaiActivo(sucursal > 0 ? sucursal : 1);
    const QString prefijo = QString::fromStdString(rango.value("prefijo", std::string("000-001-01-")));
    const long long ultimo = demoCaiNumeroActual(backend, rango);
    const bool recibo = tipoDocumento == "Recibo";
    venta["estado"] = "Facturada";
    venta["tipo_documento"] = recibo ? "Recibo" : "Factura";
    // A receipt is numbered from the sale's id and uses up no CAI number. An invoice takes the
    // next one padded to eight digits: after 41 comes 00000042.
    venta["numero_factura"] = recibo ? "R-" + std::to_string(vsId(venta["id"]))
                                     : (prefijo + QStringLiteral("%1").arg(ultimo + 1, 8, 10, QLatin1Char('0'))).toStdString();
    venta["updated_at"] = vsNow();
    // Comes last because it reads the number and document type just set to attach the CAI, which
    // demoCaiNumeroActual() needs to count this invoice next time.
    demoCuadrarVenta(venta);
}

void demoAplicarCuerpo(FakeBackend& backend, const RecordedRequest& req, Json& venta) {
    // A JSON object is used directly; anything else is read from the form's parts, where values
    // are text.
    const Json body = req.json && req.json->is_object() ? *req.json : vsFormBody(req);
    // Sent items replace all the lines, and shipping is read only along with them. Without items
    // the lines and the combo discount stay as they are.
    if (body.contains("items") && body["items"].is_array()) {
        Json detalles = Json::array();
        // A missing quantity becomes 1 and a missing price -1, which makes demoLineaVenta() use
        // the catalogue's.
        for (const Json& i : body["items"])
            if (i.is_object())
                detalles.push_back(demoLineaVenta(backend, vsId(i.value("producto_id", Json())),
                                                  vsNumber(i.value("cantidad", Json(1))), vsNumber(i.value("precio", Json(-1)))));
        const double envio = vsNumber(body.value("costo_envio", Json(0)));
        if (envio > 0) detalles.push_back(demoLineaEnvio(envio));
        // The combos are worked out when the lines are stored, as the backend does.
        std::vector<std::pair<long long, double>> unidades;
        for (const Json& d : detalles)
            if (d.contains("producto_id")) unidades.emplace_back(vsId(d["producto_id"]), vsNumber(d["cantidad"]));
        venta["descuento_combos"] = demoDescuentoCombos(demoCombosAplicados(backend, unidades));
        venta["detalles"] = detalles;
    }
    if (body.contains("pagos") && body["pagos"].is_array()) {
        Json pagos = Json::array();
        long long n = 1;
        for (const Json& p : body["pagos"]) {
            if (!p.is_object()) continue;
            // Payment ids grow out of the sale's: sale 1001 gets 100101, 100102 and so on. The
            // amount handed over defaults to the amount paid, so no change is due.
            pagos.push_back({{"id", vsId(venta["id"]) * 100 + n++},
                             {"metodo", p.value("metodo", Json("Efectivo"))},
                             {"monto", vsNumber(p.value("monto", Json(0)))},
                             {"monto_entregado", vsNumber(p.value("monto_entregado", p.value("monto", Json(0))))},
                             {"referencia", p.value("referencia", Json())},
                             {"recibo", p.value("recibo", Json())},
                             {"created_at", vsNow()}});
        }
        venta["pagos"] = pagos;
    }
    if (body.contains("cliente_id")) {
        const Json cliente = demoClienteDeVenta(backend, vsId(body["cliente_id"]));
        venta["cliente_id"] = cliente.is_null() ? Json() : cliente["id"];
        venta["cliente"] = cliente;
    }
    for (const char* k : {"tipo_registro", "condicion_pago", "fecha_vencimiento", "notas", "mesa_id"})
        if (body.contains(k)) venta[k] = body[k];
    // Once the sale has a number its document type is fixed. Before that, anything but "Factura"
    // counts as a receipt.
    if (body.contains("tipo_documento") && vsText(venta, "numero_factura").empty())
        venta["tipo_documento"] = vsText(body, "tipo_documento") == "Factura" ? "Factura" : "Recibo";
    if (body.contains("propina")) venta["propina"] = vsNumber(body["propina"]);
    venta["updated_at"] = vsNow();
    demoCuadrarVenta(venta);
}

Json& demoGuardarVenta(FakeBackend& backend, Json venta) {
    FakeResource& ventas = demoVentas(backend);
    // Rows can be put into the resource without going through here, so the counter is first raised
    // above the ids in use.
    for (const Json& v : ventas.rows) ventas.nextId = std::max(ventas.nextId, vsId(v.value("id", Json())) + 1);
    venta["id"] = ventas.nextId++;
    if (!venta.contains("fecha")) venta["fecha"] = vsNow();
    for (const char* k : {"detalles", "pagos"})
        if (!venta.contains(k)) venta[k] = Json::array();
    demoCuadrarVenta(venta);
    // Newest first, as the backend lists them.
    ventas.rows.insert(ventas.rows.begin(), std::move(venta));
    // The reference is good only until the rows change again, since the next sale is inserted in
    // front of this one.
    return ventas.rows.front();
}

Json demoFacturaRecord(FakeBackend& backend, const Json& venta) {
    // Works on a copy, so the contact data added for printing does not reach the stored sale.
    Json v = venta;
    const long long id = v.value("id", 0LL);
    v["moneda"] = {{"nombre", "Lempira"}, {"simbolo", "L."}, {"codigo", "HNL"}, {"tasa_cambio", 1}};
    Json& cliente = v["cliente"];
    // A sale without a customer gets an empty object, so the fields below can still be added.
    if (!cliente.is_object()) cliente = Json::object();
    // The customer's own RTN from the customer list, when it has one.
    const Json* registrado = backend.resource(QStringLiteral("clientes")).find(vsId(cliente.value("id", Json())));
    const std::string rtn = registrado ? vsText(*registrado, "rtn") : std::string();
    cliente["rtn"] = rtn.empty() ? Json("") : Json(rtn);
    // The remainder keeps the last part at four digits, 1000 to 9999: sale 1001 gives 2001.
    cliente["telefono"] = "9876-" + std::to_string(1000 + id % 9000);
    cliente["direccion"] = "Col. Palmira, Tegucigalpa";
    // The two addresses differ on purpose of shape: the department is plain text in one and an
    // object in the other, and only the second is marked as default.
    cliente["direcciones"] = Json::array(
        {{{"direccion", "Bo. El Centro, 3 calle"}, {"ciudad", {{"nombre", "Comayagüela"}}}, {"departamento", "Francisco Morazán"}},
         {{"predeterminada", true},
          {"direccion", "Res. Las Hadas, casa 12"},
          {"ciudad", {{"nombre", "Tegucigalpa"}}},
          {"departamento", {{"nombre", "Francisco Morazán"}}},
          {"pais", "Honduras"}}});
    // The company as its screen has it.
    Json empresa = demoEmpresa(backend);
    return {{"venta", v}, {"empresa", empresa}};
}

// Value types are mixed: the euro's rate is text and its default flag is 0 instead of false, so a
// reader has to accept these forms too.
Json demoMonedas() {
    return Json::array({{{"id", 1}, {"nombre", "Lempira"}, {"nombre_plural", "Lempiras"}, {"simbolo", "L."}, {"codigo", "HNL"},
                         {"tasa_cambio", 1}, {"es_predeterminada", true}},
                        {{"id", 2}, {"nombre", "Dólar"}, {"nombre_plural", "Dólares"}, {"simbolo", "$"}, {"codigo", "USD"},
                         {"tasa_cambio", 0.0405}, {"es_predeterminada", false}},
                        {{"id", 3}, {"nombre", "Euro"}, {"nombre_plural", "Euros"}, {"simbolo", "€"}, {"codigo", "EUR"},
                         {"tasa_cambio", "0.0372"}, {"es_predeterminada", 0}},
                        {{"id", 4}, {"nombre", "Quetzal"}, {"nombre_plural", "Quetzales"}, {"simbolo", "Q"}, {"codigo", "GTQ"},
                         {"tasa_cambio", 0.3150}, {"es_predeterminada", false}},
                        {{"id", 5}, {"nombre", "Córdoba"}, {"nombre_plural", "Córdobas"}, {"simbolo", "C$"}, {"codigo", "NIO"},
                         {"tasa_cambio", 1.4900}, {"es_predeterminada", false}},
                        {{"id", 6}, {"nombre", "Colón costarricense"}, {"nombre_plural", "Colones"}, {"simbolo", "₡"},
                         {"codigo", "CRC"}, {"tasa_cambio", 20.6500}, {"es_predeterminada", false}}});
}

}  // namespace vok::devbackend
