// Demo combos of the shop's products: one by percentage, one by a fixed amount, one with
// manual prices on every line, and one outside its window (inactive). A combo saved from
// the form keeps each item's product snapshot, as the list reads its prices from it.
#include "demo_business.h"

#include "support/backend/fake_backend.h"
#include "support/backend/http_message.h"

namespace vok::devbackend {

namespace {

// Works on its own copy of the body and returns it with the name and current price of each product
// found. The price is frozen at that point: a later change in `productos` doesn't reach the combo
// until it is saved again.
Json demoComboWithSnapshots(test::FakeBackend& backend, Json body) {
    test::FakeResource& productos = backend.resource(QStringLiteral("productos"));
    // A body that isn't an object, or has no list of items, goes back as it came. The contains
    // test must stay first, because indexing an array or a text by key throws.
    if (!body.contains("items") || !body["items"].is_array()) return body;
    for (Json& item : body["items"]) {
        // Items without a whole-number id keep whatever `product` they were sent with. An id sent
        // as the text "3" is among them.
        if (!item.is_object() || !item.contains("product_id") || !item["product_id"].is_number_integer()) continue;
        // A product that was found replaces any snapshot sent by the form; an unknown id leaves
        // the item alone.
        if (const Json* p = productos.find(item["product_id"].get<long long>()))
            item["product"] = {{"nombre", p->value("nombre", Json())}, {"precio", p->value("precio", Json())}};
    }
    return body;
}

// The handlers hold `backend` by reference, so it must outlive any request they serve.
void registerDemoComboSaves(test::FakeBackend& backend) {
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/combos/store"), [&backend](const test::RecordedRequest& req) {
        test::FakeResource& res = backend.resource(QStringLiteral("combos"));
        Json created = {{"id", res.nextId++}};
        // A request without JSON counts as an empty object, which creates a combo holding just its
        // id.
        const Json body = demoComboWithSnapshots(backend, req.json.value_or(Json::object()));
        // The object test runs before the key is read, since key() throws on an array's iterator.
        // An id in the body is skipped so that it can't replace the one just assigned.
        for (auto it = body.begin(); body.is_object() && it != body.end(); ++it)
            if (it.key() != "id") created[it.key()] = it.value();
        res.rows.push_back(created);
        return test::FakeResponse::json({{"message", "Combo creado"}, {"data", created}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/combos/update/:id"),
               [&backend](const test::RecordedRequest& req) {
                   test::FakeResource& res = backend.resource(QStringLiteral("combos"));
                   // Points into the stored combos. The snapshot step below only changes its own
                   // copy of the body, so the pointer stays good until the reply.
                   Json* row = res.find(req.params.value(QStringLiteral("id")).toLongLong());
                   if (!row) return test::FakeResponse::json({{"message", "No encontrado"}}, 404);
                   const Json body = demoComboWithSnapshots(backend, req.json.value_or(Json::object()));
                   // Merges at the top level: a body of just {"is_active": false} leaves the rest
                   // as it was, while `items`, when sent, replaces the whole list.
                   for (auto it = body.begin(); body.is_object() && it != body.end(); ++it)
                       if (it.key() != "id") (*row)[it.key()] = it.value();
                   return test::FakeResponse::json({{"message", "Combo actualizado"}, {"data", *row}});
               });
}

}  // namespace

void registerDemoCombos(test::FakeBackend& backend) {
    registerDemoComboSaves(backend);
    auto& res = backend.resource(QStringLiteral("combos"));
    // The list goes out as a bare array and a single combo without a wrapper, so the two settings
    // belong together with what the reader of these replies expects.
    res.paging = test::FakeResource::Paging::BareList;
    res.wrapSingleInData = false;
    // The snapshots here are typed in, not looked up, so a price changed in the products' fixtures
    // has to be changed here too. Values come in mixed forms: `is_active` as a boolean or "1", and
    // prices as a number, text or null. Null means that the line has no manual price. In the third
    // combo the manual prices add up to 60 + 50 + 3 × 14.5 = 153.50, against 168 at product
    // prices, and its own discount is 0.
    res.seed(Json::parse(R"([
      {"id":1,"name":"Desayuno catracho","description":"Café, frijoles y huevos","discount_type":"percentage",
       "discount_value":10,"is_active":true,"is_limited_time":false,"starts_at":null,"ends_at":null,
       "items":[{"product_id":1,"quantity":1,"combo_unit_price":null,"product":{"nombre":"Café molido 400 g","precio":85}},
                {"product_id":3,"quantity":2,"combo_unit_price":null,"product":{"nombre":"Frijoles rojos 1 lb","precio":24.5}},
                {"product_id":17,"quantity":1,"combo_unit_price":null,"product":{"nombre":"Huevos cartón 30 u","precio":125}}]},
      {"id":2,"name":"Baleadas en casa","description":"Harina, frijoles y queso","discount_type":"fixed",
       "discount_value":"20.00","is_active":"1","is_limited_time":true,"starts_at":"2026-12-01T08:00:00.000",
       "ends_at":"2027-01-31T20:00:00.000",
       "items":[{"product_id":16,"quantity":2,"combo_unit_price":null,"product":{"nombre":"Harina de maíz 2 lb","precio":29}},
                {"product_id":3,"quantity":1,"combo_unit_price":null,"product":{"nombre":"Frijoles rojos 1 lb","precio":24.5}},
                {"product_id":19,"quantity":1,"combo_unit_price":"72.00","product":{"nombre":"Queso seco 1 lb","precio":80}}]},
      {"id":3,"name":"Limpieza total","description":null,"discount_type":"percentage","discount_value":0,
       "is_active":true,"is_limited_time":false,"starts_at":null,"ends_at":null,
       "items":[{"product_id":4,"quantity":1,"combo_unit_price":60,"product":{"nombre":"Detergente 1 kg","precio":65}},
                {"product_id":20,"quantity":1,"combo_unit_price":50,"product":{"nombre":"Cloro 1 galón","precio":55}},
                {"product_id":21,"quantity":3,"combo_unit_price":14.5,"product":{"nombre":"Jabón de lavar barra","precio":16}}]},
      {"id":4,"name":"Pasta del domingo","description":"Promoción de temporada","discount_type":"fixed",
       "discount_value":15,"is_active":false,"is_limited_time":true,"starts_at":"2026-06-01T00:00:00.000",
       "ends_at":"2026-06-30T23:59:00.000",
       "items":[{"product_id":13,"quantity":2,"combo_unit_price":null,"product":{"nombre":"Pasta spaghetti 400 g","precio":21}},
                {"product_id":14,"quantity":2,"combo_unit_price":null,"product":{"nombre":"Salsa de tomate 400 g","precio":27}}]}
    ])"));
}

}  // namespace vok::devbackend
