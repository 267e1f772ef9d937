// The demo restaurant's ingredients: simple and composite ones with their stock in both
// branches, the paged list with its filters, the record with its components, the export,
// production in batches, transfers, manual stock adjustments with their movement history
// and the units lookup.
#include "demo_business.h"
#include "core/date_format.h"
#include "core/honduras_clock.h"
#include "demo_negocio.h"
#include "demo_ventas_store.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <vector>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResource;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// The pair of ingredient and branch acts as the key. stock() returns the first match, so a second
// row with the same pair would show in the list but would not receive adjustments; the routes
// below add a row after finding none, or for a new ingredient id.
struct DemoStock {
    int ingrediente;
    int sucursal;
    double existencias;
    // Low-stock threshold. The balance marks a row as low when existencias is strictly below it,
    // so a row exactly at its minimum does not count.
    double minimo;
    // Amount one batch adds when the ingredient is produced. Zero means the branch has no batch
    // size, and the production route then answers 422.
    double lote;
};

// Stock lives in stocks and its history in movimientos, and a request that changes one writes the
// other. Because of that, an ingredient's entries minus its exits match its total stock, apart
// from floating-point rounding; a new route that changes existencias has to call registrar as
// well.
struct DemoIngredientes {
    Json unidades = Json::parse(R"([
      {"id":1,"nombre":"Kilogramo","simbolo":"kg"},{"id":2,"nombre":"Litro","simbolo":"L"},
      {"id":3,"nombre":"Unidad","simbolo":"u"}])");
    Json sucursales = Json::parse(R"([{"id":1,"nombre":"Casa Matriz"},{"id":2,"nombre":"Sucursal San Pedro Sula"}])");
    // Components point at other ids of this same list, as 7 does with 2 and 3, and hold no copy of
    // the name, so renaming an ingredient also shows in the recipes that use it.
    Json ingredientes = Json::parse(R"([
      {"id":1,"nombre":"Harina de trigo","tipo":"Simple","unidad_id":1},
      {"id":2,"nombre":"Tomate","tipo":"Simple","unidad_id":1},
      {"id":3,"nombre":"Cebolla","tipo":"Simple","unidad_id":1},
      {"id":4,"nombre":"Queso mozzarella","tipo":"Simple","unidad_id":1},
      {"id":5,"nombre":"Leche entera","tipo":"Simple","unidad_id":2},
      {"id":6,"nombre":"Huevos","tipo":"Simple","unidad_id":3},
      {"id":7,"nombre":"Salsa de tomate","tipo":"Compuesto","unidad_id":2,
       "componentes":[{"ingrediente_id":2,"cantidad":2.0},{"ingrediente_id":3,"cantidad":0.5}]},
      {"id":8,"nombre":"Masa para pizza","tipo":"Compuesto","unidad_id":1,
       "componentes":[{"ingrediente_id":1,"cantidad":1.0},{"ingrediente_id":5,"cantidad":0.3},{"ingrediente_id":6,"cantidad":2.0}]}])");
    // The order is ingredient, branch, stock, minimum, batch size. {2, 2, 3.5, 5, 0} is tomato in
    // branch 2 with 3.5 kg against a minimum of 5, so it starts out low. Ingredient 4 has no row
    // for branch 2, and 8 in branch 2 has neither stock nor batch size.
    std::vector<DemoStock> stocks = {
        {1, 1, 48, 10, 0}, {1, 2, 22.5, 10, 0}, {2, 1, 16, 5, 0},   {2, 2, 3.5, 5, 0},  {3, 1, 9, 3, 0},
        {3, 2, 4, 3, 0},   {4, 1, 12.75, 4, 0}, {5, 1, 30, 8, 0},   {5, 2, 14, 8, 0},   {6, 1, 120, 24, 0},
        {6, 2, 60, 24, 0}, {7, 1, 6, 2, 2.5},   {7, 2, 1.5, 2, 2.5}, {8, 1, 4, 2, 1.5}, {8, 2, 0, 2, 0}};

    // Returns a pointer into the JSON array, or null for an unknown id. Adding an ingredient can
    // move the elements, so use the pointer within the request that asked for it and do not keep
    // it.
    const Json* ingrediente(int id) const {
        for (const Json& i : ingredientes)
            if (i.value("id", 0) == id) return &i;
        return nullptr;
    }
    Json unidad(int id) const {
        for (const Json& u : unidades)
            if (u.value("id", 0) == id) return u;
        return nullptr;
    }
    // An unknown id gives a JSON null, and the routes use is_object() on the result to tell
    // whether a branch exists.
    Json sucursal(int id) const {
        for (const Json& s : sucursales)
            if (s.value("id", 0) == id) return s;
        return nullptr;
    }
    // The ingredient as the list and the record show it: its unit inside.
    Json conUnidad(const Json& i) const {
        // The fields are copied by name, so the recipe of a composite ingredient stays out of the
        // list rows; the record route adds it back itself.
        Json out = {{"id", i["id"]}, {"nombre", i["nombre"]}, {"tipo", i["tipo"]}, {"unidad_id", i["unidad_id"]}};
        // The full unit goes under the plural key, beside the bare unidad_id. A unit id that is
        // not in the table leaves null here.
        out["unidades"] = unidad(i.value("unidad_id", 0));
        return out;
    }
    // withIngrediente is true for the list, where a row stands alone, and false in the record and
    // the movement history, where the ingredient already encloses its rows.
    Json fila(const DemoStock& s, bool withIngrediente) const {
        Json row = {{"ingrediente_id", s.ingrediente},
                    {"sucursal_id", s.sucursal},
                    {"sucursal", sucursal(s.sucursal)},
                    {"existencias", s.existencias},
                    {"stock_minimo", s.minimo},
                    {"cantidad_lote", s.lote}};
        if (withIngrediente)
            if (const Json* i = ingrediente(s.ingrediente)) row["ingrediente"] = conUnidad(*i);
        return row;
    }
    // Walks stocks and not ingredientes, so the result has one row per ingredient and branch. The
    // filters combine: on the starting data busqueda=tomate gives four rows, Tomate and Salsa de
    // tomate in two branches, and adding sucursal=1 leaves two. The paged list and the export both
    // use it.
    std::vector<Json> filas(const RecordedRequest& req) const {
        const QString busqueda = req.queryValue(QStringLiteral("busqueda")).trimmed().toLower();
        const QString sucursalFiltro = req.queryValue(QStringLiteral("sucursal"));
        const QString tipo = req.queryValue(QStringLiteral("tipo"));
        std::vector<Json> out;
        for (const DemoStock& s : stocks) {
            const Json* i = ingrediente(s.ingrediente);
            if (!i) continue;
            // An empty value and "all" both mean no filter. The branch is compared as text, so a
            // value that is not a number matches no row.
            if (!sucursalFiltro.isEmpty() && sucursalFiltro != QLatin1String("all") &&
                sucursalFiltro != QString::number(s.sucursal))
                continue;
            if (!tipo.isEmpty() && tipo != QLatin1String("all") && QString::fromStdString(i->value("tipo", "")) != tipo)
                continue;
            // Both sides are in lower case, so case does not matter, but accents still have to
            // match. The type filter above is an exact comparison.
            if (!busqueda.isEmpty() && !QString::fromStdString(i->value("nombre", "")).toLower().contains(busqueda))
                continue;
            out.push_back(fila(s, true));
        }
        return out;
    }
    // Every stock movement, oldest first; the history starts with each row's opening stock.
    std::vector<Json> movimientos;
    int siguienteMovimiento = 1;

    // Writes history and leaves stocks alone, so the caller changes existencias itself. Callers
    // put the amount in entrada or salida and pass 0 for the other. The default date is evaluated
    // at each call, which gives a movement the time it is recorded.
    void registrar(int ingrediente, int sucursalId, const char* tipo, double entrada, double salida, const QString& notas,
                   const QString& fecha = HondurasClock::nowUtc().toString(Qt::ISODate)) {
        const Json s = sucursal(sucursalId);
        // A braced list is evaluated left to right, so the counter has already moved on when
        // documento is built and the minus one brings it back: the first movement gets
        // referencia_id 1 and MOV-1. With the two fields swapped the numbers would no longer
        // agree.
        Json m = {{"referencia_id", siguienteMovimiento++},
                  {"ingrediente_id", ingrediente},
                  {"documento", "MOV-" + std::to_string(siguienteMovimiento - 1)},
                  {"tipo", tipo},
                  {"usuario", "Administrador Demo"},
                  {"sucursal", s.is_object() ? s["nombre"] : Json("")},
                  {"sucursal_id", sucursalId},
                  {"estado", "Aplicado"},
                  {"entrada", entrada},
                  {"salida", salida},
                  {"fecha_hora", fecha.toStdString()}};
        if (!notas.isEmpty()) m["notas"] = notas.toStdString();
        movimientos.push_back(std::move(m));
    }
    // Has to run once, before a request can change the stock: it records the current existencias
    // as the opening entry, and a second run would count them twice. The 15 starting rows take
    // MOV-1 to MOV-15, one of them with an entry of 0.
    void abrirHistorial() {
        for (const DemoStock& s : stocks)
            registrar(s.ingrediente, s.sucursal, "Stock inicial", s.existencias, 0, QString(),
                      QStringLiteral("2026-12-01T14:00:00Z"));
    }
    Json movimientosDe(int id) const {
        Json ingrediente = nullptr;
        Json data = Json::array();
        double entradas = 0, salidas = 0;
        // Read backwards so the reply is newest first while the vector keeps the order of
        // recording. The totals cover the ingredient's whole history in both branches, opening
        // entries included.
        for (auto it = movimientos.rbegin(); it != movimientos.rend(); ++it) {
            if ((*it).value("ingrediente_id", 0) != id) continue;
            entradas += (*it).value("entrada", 0.0);
            salidas += (*it).value("salida", 0.0);
            data.push_back(*it);
        }
        // The local JSON value hides the member function of the same name, hence this->. For an
        // unknown id the value stays null; the route answers 404 before it gets that far.
        if (const Json* i = this->ingrediente(id)) {
            ingrediente = conUnidad(*i);
            ingrediente["unidad"] = unidad(i->value("unidad_id", 0)).value("simbolo", "");
            Json filasStock = Json::array();
            double total = 0;
            for (const DemoStock& s : stocks)
                if (s.ingrediente == id) {
                    filasStock.push_back(fila(s, false));
                    // Adds up the branches: ingredient 7 starts with 6 + 1.5 = 7.5.
                    total += s.existencias;
                }
            ingrediente["existencias_total"] = total;
            ingrediente["sucursales"] = filasStock;
        }
        return {{"ingrediente", ingrediente},
                {"resumen", {{"total_movimientos", data.size()}, {"total_entradas", entradas}, {"total_salidas", salidas}}},
                {"data", data}};
    }

    // Gives the row that the routes change in place. Null means the ingredient has no row in that
    // branch, which a caller takes as an error or as the reason to add one. The pointer refers
    // into the vector, so it must not be relied on after stocks grows.
    DemoStock* stock(int ingredienteId, int sucursalId) {
        for (DemoStock& s : stocks)
            if (s.ingrediente == ingredienteId && s.sucursal == sucursalId) return &s;
        return nullptr;
    }
};

// Takes an id sent as a number or as text, so 2 and "2" both give 2. Null, other types and text
// that is not a number give 0, an id no starting ingredient or branch has, so the lookup that
// follows fails.
int demoInt(const Json& v) {
    if (v.is_number()) return v.get<int>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toInt();
    return 0;
}

// The recipe a create or edit form sends: componentes[i][ingrediente_id] and [cantidad].
Json demoComponentes(const RecordedRequest& req) {
    // A QMap keeps its keys sorted, so the recipe follows the form's indexes and not the order in
    // which the parts arrive. Gaps close up: indexes 0 and 3 give an array of two.
    QMap<int, Json> byIndex;
    // Anchored at both ends, so other fields of the same form, such as nombre, are passed over.
    // componentes[0][ingrediente_id] = 2 and componentes[0][cantidad] = 0.5 share index 0 and
    // become one component.
    static const QRegularExpression key(QStringLiteral(R"(^componentes\[(\d+)\]\[(\w+)\]$)"));
    for (const auto& p : req.parts) {
        const QRegularExpressionMatch m = key.match(p.name);
        if (!m.hasMatch()) continue;
        // The first part with a given index creates a null entry, and assigning a key turns it
        // into an object, so the id and the quantity may come in either order.
        Json& c = byIndex[m.captured(1).toInt()];
        if (m.captured(2) == QLatin1String("ingrediente_id")) c["ingrediente_id"] = p.text().toInt();
        else if (m.captured(2) == QLatin1String("cantidad")) c["cantidad"] = p.text().toDouble();
    }
    Json out = Json::array();
    for (const Json& c : byIndex) out.push_back(c);
    return out;
}

double demoNumber(const RecordedRequest& req, const QString& name) { return req.partText(name).toDouble(); }

}  // namespace

void registerDemoIngredientes(FakeBackend& backend) {
    // The route handlers copy this pointer, so the data lives as long as they do and a change made
    // through one route is seen by the others. Registering again starts from fresh data.
    auto demo = std::make_shared<DemoIngredientes>();
    // The ingredient and product balance of the branches: each ingredient of the list in
    // its branch, its stock and minimum as the list has them, in its own unit; the daily
    // use is half the minimum (the minimum covers two days), the next day's shortfall what
    // that use takes beyond the stock. The products are those the branch's invoiced sales
    // of the range sold. `sucursal_id` keeps one branch.
    FakeBackend* b = &backend;
    // The backend is captured as a plain pointer so that the sales are looked up at request time
    // and later ones count too. It has to outlive this handler.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/reportes/balance-ingredientes-productos"),
               [demo, b](const RecordedRequest& req) {
        const QString sucursal = req.queryValue(QStringLiteral("sucursal_id"));
        QDate desde = QDate::fromString(req.queryValue(QStringLiteral("fecha_desde")), Qt::ISODate);
        QDate hasta = QDate::fromString(req.queryValue(QStringLiteral("fecha_hasta")), Qt::ISODate);
        if (!hasta.isValid()) hasta = demoHoy();
        // A missing or reversed start becomes six days before the end, which makes seven days
        // because both ends count. A range from the 1st to the 10th gives dias = 10.
        if (!desde.isValid() || desde > hasta) desde = hasta.addDays(-6);
        const qint64 dias = desde.daysTo(hasta) + 1;
        // An empty id keeps both branches. Unlike the list's filter, "all" has no special meaning
        // here.
        const auto deLaSucursal = [&sucursal](long long id) { return sucursal.isEmpty() || sucursal == QString::number(id); };
        const auto redondo = [](double v) { return std::round(v * 100) / 100; };
        const auto nombreSucursal = [&demo](long long id) {
            const Json s = demo->sucursal(int(id));
            return s.is_object() ? s.value("nombre", Json("")) : Json("");
        };
        Json ingredientes = Json::array();
        long long bajo = 0;
        double sugerido = 0, vendidos = 0;
        for (const DemoStock& s : demo->stocks) {
            const Json* i = demo->ingrediente(s.ingrediente);
            if (!i || !deLaSucursal(s.sucursal)) continue;
            const Json unidad = demo->unidad(i->value("unidad_id", 0));
            const double diario = s.minimo / 2;
            // The maximum keeps a surplus from becoming a negative purchase that would lower the
            // sum. Ingredient 8 in branch 2 has stock 0 and minimum 2, so its use is 1 and its
            // shortfall 1. Tomato there has 3.5 against a use of 2.5: no shortfall, yet still low
            // against its minimum of 5.
            const double faltante = std::max(0.0, redondo(diario - s.existencias));
            const bool escaso = s.existencias < s.minimo;
            bajo += escaso;
            sugerido += faltante;
            // cobertura_dias is null when the minimum is 0, as the daily use is then 0 and cannot
            // divide. For tomato in branch 2 it is 3.5 / 2.5 = 1.4 days, and over seven days
            // consumido_periodo is 17.5.
            ingredientes.push_back({{"sucursal_id", s.sucursal},
                                    {"sucursal", nombreSucursal(s.sucursal)},
                                    {"ingrediente", i->value("nombre", Json(""))},
                                    {"unidad", unidad.is_object() ? unidad.value("simbolo", Json("")) : Json("")},
                                    {"consumido_periodo", redondo(diario * double(dias))},
                                    {"promedio_consumo_diario", redondo(diario)},
                                    {"existencias_actuales", s.existencias},
                                    {"stock_minimo", s.minimo},
                                    {"faltante_siguiente_dia", faltante},
                                    {"cobertura_dias", diario > 0 ? Json(redondo(s.existencias / diario)) : Json()},
                                    {"bajo_stock", escaso}});
        }
        // Keyed by branch and product name, holding quantity and amount. The map's sorting sets
        // the order of the reply, and products that share a name within a branch are added
        // together.
        std::map<std::pair<long long, std::string>, std::pair<double, double>> porProducto;
        for (const Json& v : demoVentas(*b).rows) {
            if (v.value("estado", std::string()) != "Facturada") continue;
            // A sale that names no branch is the main one's.
            const Json sucursalId = v.value("sucursal_id", Json(1));
            // The default above covers a missing key. A null or a text value falls back to branch
            // 1 here, since reading it as an integer would throw.
            const long long suc = sucursalId.is_number_integer() ? sucursalId.get<long long>() : 1;
            QDateTime t = QDateTime::fromString(QString::fromStdString(v.value("fecha", std::string())), Qt::ISODate);
            // The date is taken after the conversion, so the range compares local days: 03:00 UTC
            // on the 2nd is still the 1st in Honduras, six hours behind. An unreadable date gives
            // an invalid day, and the check below drops the sale.
            const QDate dia = t.isValid() ? toHondurasTime(t).date() : QDate();
            if (!deLaSucursal(suc) || !dia.isValid() || dia < desde || dia > hasta) continue;
            for (const Json& l : v.value("detalles", Json::array())) {
                if (!l.is_object() || !l.contains("producto_id")) continue;
                const Json cantidadJson = l.value("cantidad", Json(0)), precioJson = l.value("precio", Json(0));
                // A quantity or price that is not a JSON number counts as 0 and does not throw, so
                // a line whose price is text adds its quantity but no amount.
                const double cantidad = cantidadJson.is_number() ? cantidadJson.get<double>() : 0;
                const double precio = precioJson.is_number() ? precioJson.get<double>() : 0;
                auto& p = porProducto[{suc, l.value("producto", Json::object()).value("nombre", std::string())}];
                p.first += cantidad;
                p.second += cantidad * precio;
            }
        }
        Json productos = Json::array();
        for (const auto& [clave, cifras] : porProducto) {
            vendidos += cifras.first;
            // Amounts are summed as they are and rounded once here, so rounding errors do not pile
            // up line by line.
            productos.push_back({{"sucursal_id", clave.first},
                                 {"sucursal", nombreSucursal(clave.first)},
                                 {"producto", clave.second},
                                 {"cantidad_vendida", cifras.first},
                                 {"total_vendido", redondo(cifras.second)}});
        }
        // The two dates go back as the request sent them, not as the range worked out above.
        return FakeResponse::json({{"resumen",
                                    {{"ingredientes_monitoreados", ingredientes.size()},
                                     {"ingredientes_bajo_stock", bajo},
                                     {"compra_produccion_sugerida", redondo(sugerido)},
                                     {"cantidad_total_productos_vendidos", vendidos}}},
                                   {"ingredientes", ingredientes},
                                   {"productos", productos},
                                   {"sucursales_disponibles", demo->sucursales},
                                   {"fecha_desde", req.queryValue(QStringLiteral("fecha_desde")).toStdString()},
                                   {"fecha_hasta", req.queryValue(QStringLiteral("fecha_hasta")).toStdString()}});
    });
    demo->abrirHistorial();

    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ingredientes"), [demo](const RecordedRequest& req) {
        // toInt gives 0 for text that is not a number, so a bad page becomes 1 and a bad or
        // negative page size becomes 20.
        const int page = std::max(1, req.queryValue(QStringLiteral("page")).toInt());
        int perPage = req.queryValue(QStringLiteral("per_page")).toInt();
        if (perPage <= 0) perPage = 20;
        return FakeResponse::json(test::pagedReply(demo->filas(req), page, perPage, FakeResource::Paging::Meta));
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/:id"), [demo](const RecordedRequest& req) {
        const int id = req.params.value(QStringLiteral("id")).toInt();
        const Json* i = demo->ingrediente(id);
        if (!i) return FakeResponse::json({{"message", "Ingrediente no encontrado"}}, 404);
        Json record = demo->conUnidad(*i);
        Json stocks = Json::array();
        for (const DemoStock& s : demo->stocks)
            if (s.ingrediente == id) stocks.push_back(demo->fila(s, false));
        record["sucursales"] = stocks;
        Json componentes = Json::array();
        // Each component id is resolved to the ingredient as it is now. One that cannot be found
        // is left out, and an ingredient without a recipe gets an empty array.
        for (const Json& c : i->value("componentes", Json::array())) {
            const Json* comp = demo->ingrediente(c.value("ingrediente_id", 0));
            if (comp) componentes.push_back({{"ingrediente", demo->conUnidad(*comp)}, {"cantidad", c["cantidad"]}});
        }
        record["componentes"] = componentes;
        return FakeResponse::json(record);
    });
    // Newer routes answer first: these sub-paths are not ids.
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/export"), [demo](const RecordedRequest& req) {
        Json list = Json::array();
        // The list's filters apply here too, but without paging, so the reply holds the matching
        // rows in full.
        for (const Json& r : demo->filas(req)) list.push_back(r);
        return FakeResponse::json({{"ingredientes", list}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/unidades"),
               [demo](const RecordedRequest&) { return FakeResponse::json(demo->unidades); });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ingredientes/producir/:id"), [demo](const RecordedRequest& req) {
        // With no JSON body the values below fall back to branch 0 and 0 batches, so the request
        // ends in a 422 and changes nothing.
        const Json body = req.json.value_or(Json::object());
        DemoStock* s = demo->stock(req.params.value(QStringLiteral("id")).toInt(), demoInt(body.value("sucursal_id", Json())));
        const double lotes = body.value("lotes", 0.0);
        if (!s || s->lote <= 0) return FakeResponse::json({{"message", "Sin cantidad por lote en esta sucursal"}}, 422);
        if (lotes <= 0) return FakeResponse::json({{"message", "Lotes inválidos"}}, 422);
        // Two batches of ingredient 7 in branch 1 add 2.5 * 2 = 5 and take its stock from 6 to 11.
        // Part batches are accepted: 0.5 adds 1.25.
        s->existencias += s->lote * lotes;
        demo->registrar(s->ingrediente, s->sucursal, "Producción", s->lote * lotes, 0, QString());
        return FakeResponse::json({{"message", "Producción registrada"}, {"existencias", s->existencias}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ingredientes/transferir"), [demo](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        const int id = demoInt(body.value("ingrediente_id", Json()));
        DemoStock* origen = demo->stock(id, demoInt(body.value("sucursal_origen_id", Json())));
        const int destinoId = demoInt(body.value("sucursal_destino_id", Json()));
        const double cantidad = body.value("cantidad", 0.0);
        // The checks come before the first change, so a refused transfer leaves stock and history
        // as they were. The origin needs a stock row, while the destination just has to be a known
        // branch.
        if (!origen || !demo->sucursal(destinoId).is_object() || cantidad <= 0)
            return FakeResponse::json({{"message", "Transferencia inválida"}}, 422);
        if (cantidad > origen->existencias) return FakeResponse::json({{"message", "Stock insuficiente en origen"}}, 422);
        origen->existencias -= cantidad;
        if (DemoStock* destino = demo->stock(id, destinoId)) destino->existencias += cantidad;
        else demo->stocks.push_back({id, destinoId, cantidad, 0, 0});
        const int origenId = origen->sucursal;
        demo->registrar(id, origenId, "Transferencia salida", 0, cantidad, QString());
        // registrar appends, so back() is the movement just written. These two lines have to stay
        // ahead of the next registrar call, or the names would land on the other movement.
        demo->movimientos.back()["origen"] = demo->sucursal(origenId)["nombre"];
        demo->movimientos.back()["destino"] = demo->sucursal(destinoId)["nombre"];
        demo->registrar(id, destinoId, "Transferencia entrada", cantidad, 0, QString());
        demo->movimientos.back()["origen"] = demo->sucursal(origenId)["nombre"];
        demo->movimientos.back()["destino"] = demo->sucursal(destinoId)["nombre"];
        return FakeResponse::json({{"message", "Transferencia realizada"}});
    });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/ingredientes/:id/movimientos"), [demo](const RecordedRequest& req) {
        const int id = req.params.value(QStringLiteral("id")).toInt();
        if (!demo->ingrediente(id)) return FakeResponse::json({{"message", "Ingrediente no encontrado"}}, 404);
        return FakeResponse::json(demo->movimientosDe(id));
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ingredientes/:id/ajustar-stock"), [demo](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        const int id = req.params.value(QStringLiteral("id")).toInt();
        DemoStock* s = demo->stock(id, demoInt(body.value("sucursal_id", Json())));
        const double cantidad = body.value("cantidad", 0.0);
        // Anything but "salida", a missing tipo included, counts as an entry. The direction comes
        // from this flag and not from the sign of cantidad, which has to be above zero.
        const bool salida = body.value("tipo", "") == "salida";
        if (!s || cantidad <= 0) return FakeResponse::json({{"message", "Ajuste inválido"}}, 422);
        // Strictly greater, so the whole stock can be taken out: with 3.5 in stock an exit of 4 is
        // refused and one of 3.5 leaves 0.
        if (salida && cantidad > s->existencias) return FakeResponse::json({{"message", "Stock insuficiente"}}, 422);
        s->existencias += salida ? -cantidad : cantidad;
        QString notas = QString::fromStdString(body.value("motivo", ""));
        // The detail joins the reason in a single note: "Merma" and "Saco roto" become "Merma -
        // Saco roto".
        if (body.contains("detalle")) notas += QStringLiteral(" - ") + QString::fromStdString(body.value("detalle", ""));
        demo->registrar(id, s->sucursal, salida ? "Ajuste salida" : "Ajuste entrada", salida ? 0 : cantidad,
                        salida ? cantidad : 0, notas);
        return FakeResponse::json({{"message", "Ajuste guardado"}, {"existencias", s->existencias}});
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ingredientes/store"), [demo](const RecordedRequest& req) {
        const QString nombre = req.partText(QStringLiteral("nombre")).trimmed();
        if (nombre.isEmpty())
            return FakeResponse::json({{"errors", {{"nombre", {"El nombre es obligatorio"}}}}}, 422);
        // The new id is the highest one plus one, so the first ingredient created gets 9. Stock
        // rows, recipes and movements refer to it by this number.
        int id = 0;
        for (const Json& i : demo->ingredientes) id = std::max(id, i.value("id", 0));
        ++id;
        const QString tipo = req.partText(QStringLiteral("tipo"));
        Json ing = {{"id", id},
                    {"nombre", nombre.toStdString()},
                    {"tipo", tipo.toStdString()},
                    {"unidad_id", req.partText(QStringLiteral("unidad_id")).toInt()}};
        if (tipo == QLatin1String("Compuesto")) ing["componentes"] = demoComponentes(req);
        demo->ingredientes.push_back(ing);
        const int sucursal = req.partText(QStringLiteral("sucursal_id")).toInt();
        // Without a known branch the ingredient is created with no stock row: it can be read by
        // its id, but the list, which walks stocks, does not show it. With one, the opening stock
        // is also recorded so that the history adds up.
        if (demo->sucursal(sucursal).is_object()) {
            const double existencias = demoNumber(req, QStringLiteral("existencias"));
            demo->stocks.push_back({id, sucursal, existencias, demoNumber(req, QStringLiteral("stock_minimo")),
                                    demoNumber(req, QStringLiteral("cantidad_lote"))});
            demo->registrar(id, sucursal, "Stock inicial", existencias, 0, QString());
        }
        return FakeResponse::json({{"message", "Ingrediente creado"}, {"ingrediente", demo->conUnidad(ing)}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ingredientes/update/:id"), [demo](const RecordedRequest& req) {
        const int id = req.params.value(QStringLiteral("id")).toInt();
        // Searched by hand because ingrediente() returns a const pointer and this one is written
        // through.
        Json* ing = nullptr;
        for (Json& i : demo->ingredientes)
            if (i.value("id", 0) == id) ing = &i;
        if (!ing) return FakeResponse::json({{"message", "Ingrediente no encontrado"}}, 404);
        const QStringList names = req.partNames();
        // Two forms share this route and the presence of a nombre part, even an empty one, tells
        // them apart. A settings form that also sent a name would be handled as a full edit and
        // its threshold and batch size ignored.
        if (!names.contains(QStringLiteral("nombre"))) {
            // A per-branch setting: the threshold or the batch size.
            const int sucursal = req.partText(QStringLiteral("sucursal_id")).toInt();
            if (!demo->sucursal(sucursal).is_object()) return FakeResponse::json({{"message", "Sucursal inválida"}}, 422);
            DemoStock* s = demo->stock(id, sucursal);
            // The first setting for a branch without a row creates one with no stock, and no
            // movement is recorded because nothing came in. The pointer is taken after push_back,
            // once the new row is in its place.
            if (!s) {
                demo->stocks.push_back({id, sucursal, 0, 0, 0});
                s = &demo->stocks.back();
            }
            // The two settings are tested separately, so changing one keeps the other as it was.
            if (names.contains(QStringLiteral("stock_minimo"))) s->minimo = demoNumber(req, QStringLiteral("stock_minimo"));
            if (names.contains(QStringLiteral("cantidad_lote"))) s->lote = demoNumber(req, QStringLiteral("cantidad_lote"));
            return FakeResponse::json({{"message", "Ingrediente actualizado"}});
        }
        // A full edit replaces name, unit, type and recipe together. The recipe is not merged: a
        // form without componentes parts leaves it empty. Stock rows and movements are not
        // touched.
        const QString nombre = req.partText(QStringLiteral("nombre")).trimmed();
        if (nombre.isEmpty())
            return FakeResponse::json({{"errors", {{"nombre", {"El nombre es obligatorio"}}}}}, 422);
        (*ing)["nombre"] = nombre.toStdString();
        (*ing)["unidad_id"] = req.partText(QStringLiteral("unidad_id")).toInt();
        (*ing)["tipo"] = req.partText(QStringLiteral("tipo")).toStdString();
        (*ing)["componentes"] = demoComponentes(req);
        return FakeResponse::json({{"message", "Ingrediente actualizado"}});
    });
}

}  // namespace vok::devbackend
