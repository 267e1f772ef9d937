// Demo combos of the shop's products: one by percentage, one by a fixed amount, one with
// manual prices on every line, and one outside its window (inactive).
#include "demo_business.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

void registerDemoCombos(test::FakeBackend& backend) {
    auto& res = backend.resource(QStringLiteral("combos"));
    res.paging = test::FakeResource::Paging::BareList;
    res.wrapSingleInData = false;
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
