// The shop's operational inventory: cleaning goods, office paper and gloves it uses itself,
// some below their minimum; entries and exits move the stock and leave a movement.
#include "demo_business.h"
#include "demo_negocio.h"
#include "core/honduras_clock.h"

#include <algorithm>
#include <memory>

#include <QDateTime>

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

// The record of `list` with the id, whether the id comes as a number or as text; null for none.
Json demoOpPorId(const Json& list, const Json& id) {
    // Stays 0 for null, for text that is no number and for other types, and so falls into the
    // check below. A number with decimals is cut to its whole part.
    long long n = 0;
    if (id.is_number()) n = static_cast<long long>(id.get<double>());
    else if (id.is_string()) n = QString::fromStdString(id.get<std::string>()).toLongLong();
    // Record ids start at 1, so zero or less means no relation. The null returned here is what an
    // item without a supplier or branch shows.
    if (n <= 0) return Json();
    for (const Json& r : list)
        if (r.value("id", 0LL) == n) return r;
    return Json();
}

}  // namespace

// Seeds the items as a backend resource and adds the handlers that need more than plain storage:
// creating and editing rebuild the embedded relations, and a stock adjustment changes the
// quantity, the alert and the history together. Items live in the resource, while movements live
// in a separate map keyed by item id.
void registerDemoOperativo(FakeBackend& backend) {
    const Json categorias = Json::parse(R"([{"id":1,"nombre":"Limpieza"},{"id":2,"nombre":"Oficina"},{"id":3,"nombre":"Seguridad"}])");
    // The shop's own suppliers, as the suppliers list shows them.
    const Json& proveedores = demoProveedoresIniciales();
    const Json sucursales = Json::parse(R"([{"id":1,"nombre":"Casa Matriz"},{"id":2,"nombre":"Sucursal San Pedro Sula"}])");
    Json rows = Json::parse(R"([
      {"id":1,"nombre":"Desinfectante multiuso","presentacion":"Galón","cantidad_actual":3,"stock_minimo":5,"consumo_diario_promedio":0.5,
       "categoria_operativa_id":1,"proveedor_id":6,"sucursal_id":1,"notas":"","activo":true,"alerta_activa":true},
      {"id":2,"nombre":"Papel bond carta","presentacion":"Resma","cantidad_actual":12,"stock_minimo":4,"consumo_diario_promedio":0.3,
       "categoria_operativa_id":2,"proveedor_id":1,"sucursal_id":null,"notas":"Para facturas de respaldo","activo":true,"alerta_activa":false},
      {"id":3,"nombre":"Guantes de nitrilo","presentacion":"Caja de 100","cantidad_actual":1.5,"stock_minimo":2,"consumo_diario_promedio":0.1,
       "categoria_operativa_id":3,"proveedor_id":6,"sucursal_id":2,"notas":"","activo":true,"alerta_activa":true},
      {"id":4,"nombre":"Bolsas de basura","presentacion":"Paquete","cantidad_actual":20,"stock_minimo":6,"consumo_diario_promedio":1,
       "categoria_operativa_id":1,"proveedor_id":null,"sucursal_id":1,"notas":"","activo":false,"alerta_activa":false}])");
    // The related records follow the ids, as the backend loads them with the item.
    auto relacionar = [categorias, proveedores, sucursales](Json& r) {
        // The ids are the source of truth: each embedded record is looked up again and overwrites
        // the previous one. An absent or null id yields null, as for the supplier of item 4. The
        // lists are captured by value because the handlers run after this function has returned.
        r["categoria"] = demoOpPorId(categorias, r.value("categoria_operativa_id", Json()));
        r["proveedor"] = demoOpPorId(proveedores, r.value("proveedor_id", Json()));
        r["sucursal"] = demoOpPorId(sucursales, r.value("sucursal_id", Json()));
    };
    // The relations are filled before seeding, so the starting items already carry them.
    for (Json& r : rows) relacionar(r);
    auto& res = backend.resource(QStringLiteral("inventario-operativo"));
    res.seed(rows);
    res.perPage = 20;
    res.foraneas = {{"categorias", categorias}, {"proveedores", proveedores}, {"sucursales", sucursales}};

    // Only item 1 starts with a history, and it must agree with the seeded quantity: 6 in, 3 out,
    // leaving the 3 of its cantidad_actual. The map is shared so that the adjustment handler's
    // additions show in the movements listing.
    auto movimientos = std::make_shared<std::map<long long, Json>>();
    (*movimientos)[1] = Json::parse(R"([
      {"fecha":"2026-12-10 09:15:00","tipo":"entrada","cantidad":6,"stock_anterior":0,"stock_nuevo":6,"usuario_nombre":"Administrador Demo","motivo":"Reposición de stock"},
      {"fecha":"2026-12-14 16:40:00","tipo":"salida","cantidad":3,"stock_anterior":6,"stock_nuevo":3,"usuario_nombre":"Administrador Demo","motivo":"Consumo operativo"}])");
    FakeBackend* b = &backend;
    // Created and edited items name their category, supplier and branch anew.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/inventario-operativo/store"), [b, relacionar](const RecordedRequest& req) {
        // The resource is looked up on each request, so the handler works on the rows as they are
        // then, including earlier changes.
        auto& items = b->resource(QStringLiteral("inventario-operativo"));
        // Raises the counter above the highest id in use, so a new item cannot repeat one: with
        // ids 1 to 4 present, the next is at least 5.
        for (const Json& r : items.rows) items.nextId = std::max(items.nextId, r.value("id", 0LL) + 1);
        // These are defaults only; the loop below lets the request's fields replace them, except
        // the id, which is always assigned here.
        Json item = {{"id", items.nextId++}, {"cantidad_actual", 0}, {"activo", true}, {"alerta_activa", false}};
        // A missing body, or one that is not an object, counts as an empty form.
        const Json body = req.json && req.json->is_object() ? *req.json : Json::object();
        for (auto it = body.begin(); it != body.end(); ++it)
            if (it.key() != "id") item[it.key()] = it.value();
        // Must come after the fields are merged, since it reads the new ids; it also replaces any
        // embedded category, supplier or branch the request sent along.
        relacionar(item);
        items.rows.push_back(item);
        return FakeResponse::json({{"message", "Item creado"}, {"data", item}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/inventario-operativo/update/:id"),
               [b, relacionar](const RecordedRequest& req) {
                   // find gives a pointer to the stored row, so the edit below happens in place
                   // and needs no saving step.
                   Json* item = b->resource(QStringLiteral("inventario-operativo"))
                                    .find(req.params.value(QStringLiteral("id")).toLongLong());
                   if (!item) return FakeResponse::json({{"message", "Item no encontrado"}}, 404);
                   const Json body = req.json && req.json->is_object() ? *req.json : Json::object();
                   // Fields the request does not send keep their value, and an id in the body is
                   // ignored, so an item cannot change identity.
                   for (auto it = body.begin(); it != body.end(); ++it)
                       if (it.key() != "id") (*item)[it.key()] = it.value();
                   // Without this, an item moved to another category would keep showing the name
                   // of the old one.
                   relacionar(*item);
                   return FakeResponse::json({{"message", "Item actualizado"}, {"data", *item}});
               });
    backend.on(QStringLiteral("GET"), QStringLiteral("/api/inventario-operativo/:id/movimientos"),
               [movimientos](const RecordedRequest& req) {
                   const auto it = movimientos->find(req.params.value(QStringLiteral("id")).toLongLong());
                   // An item that has never moved answers with an empty list, and so does an
                   // unknown id; the item itself is not looked up here.
                   return FakeResponse::json(it == movimientos->end() ? Json::array() : it->second);
               });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/inventario-operativo/:id/ajustar-stock"),
               [b, movimientos](const RecordedRequest& req) {
                   const long long id = req.params.value(QStringLiteral("id")).toLongLong();
                   Json* item = b->resource(QStringLiteral("inventario-operativo")).find(id);
                   if (!item) return FakeResponse::json({{"message", "Item no encontrado"}}, 404);
                   const Json body = req.json ? *req.json : Json::object();
                   // The type is checked before reading because get would throw on a text; a
                   // missing quantity counts as 0.
                   const double cantidad = body.value("cantidad", Json(0)).is_number() ? body["cantidad"].get<double>() : 0;
                   const bool salida = body.value("tipo", std::string()) == "salida";
                   const double antes = (*item).value("cantidad_actual", Json(0)).is_number()
                                            ? (*item)["cantidad_actual"].get<double>() : 0;
                   // Checked before anything is written, so a refused exit leaves the quantity,
                   // the alert and the history as they were. Taking out exactly what is left is
                   // allowed and leaves 0.
                   if (salida && cantidad > antes)
                       return FakeResponse::json({{"message", "La salida supera la cantidad disponible"}}, 422);
                   const double despues = salida ? antes - cantidad : antes + cantidad;
                   (*item)["cantidad_actual"] = despues;
                   // The alert is recalculated from the new quantity and includes the minimum
                   // itself. Item 1 has 3 with a minimum of 5: an entry of 2 gives 5 and the alert
                   // stays on, an entry of 3 gives 6 and turns it off.
                   const double minimo = (*item).value("stock_minimo", Json(0)).is_number()
                                             ? (*item)["stock_minimo"].get<double>() : 0;
                   (*item)["alerta_activa"] = despues <= minimo;
                   // The index operator adds a null entry the first time an item moves; the next
                   // line turns it into an empty array. The reference lets the new movement go
                   // straight into the shared map.
                   Json& lista = (*movimientos)[id];
                   if (!lista.is_array()) lista = Json::array();
                   // Movements are appended, so the list runs from oldest to newest, and the date
                   // uses the same text format as the seeded ones. Stock before and after are
                   // stored with each entry, so an exit of 1 from 3 records 3 and 2.
                   lista.push_back({{"fecha", HondurasClock::now().toString("yyyy-MM-dd HH:mm:ss").toStdString()},
                                    {"tipo", body.value("tipo", std::string())},
                                    {"cantidad", body.value("cantidad", Json(0))},
                                    {"stock_anterior", antes},
                                    {"stock_nuevo", despues},
                                    {"usuario_nombre", "Administrador Demo"},
                                    {"motivo", body.value("motivo", std::string())}});
                   return FakeResponse::json({{"message", "Movimiento registrado"}, {"data", *item}});
               });
}

}  // namespace vok::devbackend
