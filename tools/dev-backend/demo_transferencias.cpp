// The demo shop's transfers between its two branches: a few recorded batches, the
// mass transfer that moves product stock from one branch to the other, and the product
// search of the transfer form with each product's stock at the searched branch.
#include "demo_business.h"
#include "core/honduras_clock.h"

#include <cmath>
#include <memory>

#include <QDateTime>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// The state the handlers share: the recorded batches and the number the next one takes. The three
// seeded batches use 1 to 3, so the first transfer posted becomes TR-0004.
struct DemoTraslados {
    std::vector<Json> lotes;  // newest first
    int siguiente = 1;
};

// Ids come as whole numbers or as text, so 2 and "2" are the same branch. A missing id, a decimal
// number or text that isn't a whole number gives 0.
long long demoTrasladoId(const Json& v) {
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toLongLong();
    return 0;
}

// Text is not converted and counts as 0, which is why the mass transfer turns down a quantity sent
// as a string.
double demoTrasladoNumero(const Json& v) { return v.is_number() ? v.get<double>() : 0.0; }

// An unknown branch gives an empty name, and the mass transfer uses that as its test of whether a
// branch exists.
std::string demoTrasladoSucursal(FakeBackend& b, long long id) {
    for (const Json& s : b.resource(QStringLiteral("sucursales")).rows)
        if (demoTrasladoId(s.value("id", Json())) == id) return s.value("nombre", std::string());
    return std::string();
}

// Finds the product's stock entry for a branch. If there's none, crear decides between adding one
// with 0 in stock and returning null. The product can't be const because a missing list is created
// as an empty one even when crear is false. The pointer goes into that list, so a later call that
// adds an entry may invalidate it.
Json* demoTrasladoStock(Json& producto, long long sucursal, bool crear) {
    Json& list = producto["stocks_por_sucursal"];
    if (!list.is_array()) list = Json::array();
    for (Json& s : list)
        if (demoTrasladoId(s.value("sucursal_id", Json())) == sucursal) return &s;
    if (!crear) return nullptr;
    list.push_back({{"sucursal_id", sucursal}, {"existencias", 0.0}});
    return &list.back();
}

// Services and products flagged sin_limite have no stock to count: they can't be transferred, and
// the search shows them with -1. The type test comes before the flag is read, so a missing or
// non-boolean flag counts as not set.
bool demoTrasladoSinLimite(const Json& p) {
    return p.value("tipo", std::string()) == "Servicio" || (p.value("sin_limite", Json()).is_boolean() && p["sin_limite"].get<bool>());
}

// A batch as the list shows it: the branch names as text and no lines.
Json demoTrasladoFila(const Json& lote) {
    // Relies on the keys that demoTrasladoLote writes, since operator[] on a const object needs
    // them to be there.
    return {{"lote_id", lote["lote_id"]},
            {"fecha", lote["fecha"]},
            {"sucursal_origen", lote["sucursal_origen"]["nombre"]},
            {"sucursal_destino", lote["sucursal_destino"]["nombre"]},
            {"total_items", lote["total_items"]},
            {"total_cantidad", lote["total_cantidad"]},
            {"estado", lote["estado"]}};
}

// Builds a batch but doesn't add it to the list; that is up to the caller. Each call uses up a
// number, so the mass transfer calls it after its checks and a rejected request leaves no gap.
// Branch names are copied in, so renaming a branch later doesn't alter old batches.
Json demoTrasladoLote(DemoTraslados& demo, FakeBackend& b, long long origen, long long destino, const std::string& fecha,
                      const Json& detalles) {
    // Quantities are summed as decimals and rounded to two places below, which hides
    // floating-point residue. The batch with 20, 15 and 3.5 totals 38.5.
    double total = 0;
    for (const Json& d : detalles) total += demoTrasladoNumero(d["cantidad"]);
    char lote[16];
    // %04d pads to at least four digits and doesn't cut longer ones: 4 gives "TR-0004" and 10000
    // gives "TR-10000". The longest positive int still fits in the 16 characters.
    std::snprintf(lote, sizeof lote, "TR-%04d", demo.siguiente++);
    return {{"lote_id", lote},
            {"fecha", fecha},
            {"sucursal_origen", {{"id", origen}, {"nombre", demoTrasladoSucursal(b, origen)}}},
            {"sucursal_destino", {{"id", destino}, {"nombre", demoTrasladoSucursal(b, destino)}}},
            {"estado", "Completada"},
            {"total_items", detalles.size()},
            {"total_cantidad", std::round(total * 100) / 100},
            {"detalles", detalles}};
}

}  // namespace

// Needs the branches seeded beforehand, because the sample batches look up their names right away
// and an unknown branch would leave them blank.
void registerDemoTransferencias(FakeBackend& backend) {
    auto demo = std::make_shared<DemoTraslados>();
    FakeBackend* b = &backend;
    const QDate hoy = HondurasClock::today();
    // Captures the date by reference, so it must stay within this function. A handler that kept it
    // would read a variable that no longer exists.
    auto dia = [&hoy](int atras) { return hoy.addDays(-atras).toString(QStringLiteral("yyyy-MM-dd")).toStdString(); };
    // The samples go in from oldest to newest, each at the front, so the list ends up as TR-0003
    // (1 day ago), TR-0002 (5 days) and TR-0001 (12 days).
    demo->lotes.insert(demo->lotes.begin(),
                       demoTrasladoLote(*demo, backend, 1, 2, dia(12),
                                        Json::parse(R"([{"tipo":"Producto","nombre":"Café molido 400 g","cantidad":12},
                                                        {"tipo":"Producto","nombre":"Azúcar morena 5 lb","cantidad":"6.50"}])")));
    demo->lotes.insert(demo->lotes.begin(),
                       demoTrasladoLote(*demo, backend, 2, 1, dia(5),
                                        Json::parse(R"([{"tipo":"Producto","nombre":"Aceite vegetal 750 ml","cantidad":4}])")));
    demo->lotes.insert(demo->lotes.begin(), demoTrasladoLote(*demo, backend, 1, 2, dia(1), Json::parse(R"([
        {"tipo":"Producto","nombre":"Arroz blanco 2 lb","cantidad":20},{"tipo":"Producto","nombre":"Frijoles rojos 1 lb","cantidad":15},
        {"tipo":"Producto","nombre":"Café molido 400 g","cantidad":3.5}])")));

    // Searches the batch code and the two branch names without regard to case, so "tr-0002" finds
    // TR-0002. Products aren't searched. Filtering comes before paging, so the page totals count
    // the matches.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/transferencias-inventario"), [demo](const RecordedRequest& req) {
        const QString q = req.queryValue(QStringLiteral("q")).toLower();
        std::vector<Json> rows;
        for (const Json& l : demo->lotes) {
            const Json fila = demoTrasladoFila(l);
            const QString texto = QString::fromStdString(fila["lote_id"].get<std::string>() + " " +
                                                         fila["sucursal_origen"].get<std::string>() + " " +
                                                         fila["sucursal_destino"].get<std::string>())
                                      .toLower();
            if (q.isEmpty() || texto.contains(q)) rows.push_back(fila);
        }
        // A missing or unreadable page reads as 0 and, like a negative one, becomes page 1.
        const int page = std::max(1, req.queryValue(QStringLiteral("page")).toInt());
        return FakeResponse::json(test::pagedReply(rows, page, 20, test::FakeResource::Paging::Meta));
    });
    // Returns the whole batch, lines included and branches as objects, at the top level. The code
    // must match exactly, capitals included.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/transferencias-inventario/:lote"), [demo](const RecordedRequest& req) {
        const std::string lote = req.params.value(QStringLiteral("lote")).toStdString();
        for (const Json& l : demo->lotes)
            if (l["lote_id"] == lote) return FakeResponse::json(l);
        return FakeResponse::json({{"message", "Transferencia no encontrada"}}, 404);
    });
    // Works in three steps: check the branches and all the lines, move the stock, record the
    // batch. The checks return 422 before anything has been moved or numbered.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/transferencias-inventario/masiva"), [demo, b](const RecordedRequest& req) {
        const Json body = req.json ? *req.json : Json::object();
        const long long origen = demoTrasladoId(body.value("sucursal_origen_id", Json()));
        const long long destino = demoTrasladoId(body.value("sucursal_destino_id", Json()));
        const Json pedidos = body.value("detalles", Json::array());
        // Two missing ids both read as 0 and are caught by the first comparison. The name lookups
        // catch branches that don't exist.
        if (origen == destino || demoTrasladoSucursal(*b, origen).empty() || demoTrasladoSucursal(*b, destino).empty())
            return FakeResponse::json({{"message", "Sucursales inválidas"},
                                       {"errors", {{"sucursal_destino_id", {"La sucursal destino debe ser diferente"}}}}},
                                      422);
        // The default covers just a missing key; what the client sent under "detalles" may be
        // another type, so it is tested before the loop.
        if (!pedidos.is_array() || pedidos.empty())
            return FakeResponse::json({{"errors", {{"detalles", {"Agregue al menos un detalle"}}}}}, 422);
        auto& productos = b->resource(QStringLiteral("productos"));
        // Every line is checked before any stock moves.
        Json detalles = Json::array();
        for (const Json& d : pedidos) {
            Json* p = productos.find(demoTrasladoId(d.value("referencia_id", Json())));
            const double cantidad = demoTrasladoNumero(d.value("cantidad", Json()));
            if (d.value("tipo", std::string()) != "Producto" || !p || demoTrasladoSinLimite(*p) || cantidad <= 0)
                return FakeResponse::json({{"errors", {{"detalles", {"Detalle inválido"}}}}}, 422);
            // Passes false so that checking doesn't add a stock entry to the product; having no
            // entry at the origin counts as not having enough.
            const Json* stock = demoTrasladoStock(*p, origen, false);
            // The small margin absorbs floating-point residue: after taking 0.9 from 1.0 the stock
            // is 0.09999999999999998, and a transfer of the remaining 0.1 must still pass.
            if (!stock || demoTrasladoNumero((*stock)["existencias"]) + 1e-9 < cantidad)
                return FakeResponse::json(
                    {{"errors", {{"detalles", {"Stock insuficiente de " + p->value("nombre", std::string())}}}}}, 422);
            // The name comes from the product and not from the request, so the recorded batch
            // shows what was really moved.
            detalles.push_back({{"tipo", "Producto"}, {"nombre", (*p)["nombre"]}, {"cantidad", d["cantidad"]}});
        }
        for (const Json& d : pedidos) {
            // Not tested for null again, because the first pass has already found this product.
            Json* p = productos.find(demoTrasladoId(d["referencia_id"]));
            const double cantidad = demoTrasladoNumero(d["cantidad"]);
            // The origin must be written before the destination is looked up. If the destination
            // has no entry yet, that lookup appends one, which can move the list in memory and
            // leave this pointer dangling.
            Json* de = demoTrasladoStock(*p, origen, true);
            (*de)["existencias"] = demoTrasladoNumero((*de)["existencias"]) - cantidad;
            Json* a = demoTrasladoStock(*p, destino, true);
            (*a)["existencias"] = demoTrasladoNumero((*a)["existencias"]) + cantidad;
        }
        // Recorded once the stock has moved, with the date as sent, or empty if there was none. It
        // then goes to the front, which keeps the newest batch first.
        Json lote = demoTrasladoLote(*demo, *b, origen, destino, body.value("fecha", std::string()), detalles);
        demo->lotes.insert(demo->lotes.begin(), lote);
        return FakeResponse::json(
            {{"message", "Transferencia registrada: lote " + lote["lote_id"].get<std::string>()}, {"lote_id", lote["lote_id"]}},
            201);
    });
    // The purchase search's products with what the transfer form also reads: the stock at
    // the searched branch, the unit and the product's type (the purchase form reads only
    // `id` and `nombre`).
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/compras/productos"), [b](const RecordedRequest& req) {
        const long long sucursal = req.queryValue(QStringLiteral("sucursal_id")).toLongLong();
        const QString q = req.queryValue(QStringLiteral("q")).trimmed().toLower();
        Json out = Json::array();
        // The loop takes the products by non-const reference because the stock lookup may create
        // an empty list in them.
        for (Json& p : b->resource(QStringLiteral("productos")).rows) {
            const QString nombre = QString::fromStdString(p.value("nombre", std::string()));
            if (!q.isEmpty() && !nombre.toLower().contains(q)) continue;
            const bool sinLimite = demoTrasladoSinLimite(p);
            const Json* stock = demoTrasladoStock(p, sucursal, false);
            // Unlimited products show -1, a product without an entry at this branch shows 0, and
            // the rest show the stock of the branch asked for.
            out.push_back({{"id", p["id"]},
                           {"nombre", p["nombre"]},
                           {"existencias", sinLimite ? Json(-1.0) : stock ? (*stock)["existencias"] : Json(0.0)},
                           {"unidad", "Unidad"},
                           {"tipo", p.value("tipo", Json())},
                           {"sin_limite", sinLimite}});
            // Tested after adding, so the reply stops at 30 matches; products that don't match
            // aren't counted.
            if (out.size() >= 30) break;
        }
        return FakeResponse::json(out);
    });
}

}  // namespace vok::devbackend
