/*
 * Sets up the catalogue part of the demo backend: it switches four resources to unwrapped
 * single-record replies and registers a sales-by-attribute report whose content is fixed.
 */
#include "demo_catalogo.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeResponse;
using test::RecordedRequest;

void registerCatalogoDemo(test::FakeBackend& backend) {
    // The backend sends one category, brand or unit at the top level of its reply.
    for (const char* name : {"categorias", "marcas", "unidad", "atributos"})
        backend.resource(QString::fromLatin1(name)).wrapSingleInData = false;

    // The request is ignored, so any filter in the body gives back the same three rows.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/reportes/ventas-atributos"), [](const RecordedRequest&) {
        Json rows = Json::parse(R"([
          {"producto":"Café molido 400 g","categoria":"Abarrotes","marca":"Café Maya","cantidad_vendida":42,"total_vendido":3990.0,
           "atributos":[{"nombre":"Presentación","valor":"Bolsa"},{"nombre":"Sabor","valor":"Tostado oscuro"}]},
          {"producto":"Leche entera 1 L","categoria":"Bebidas","marca":"Lácteos del Valle","cantidad_vendida":118,"total_vendido":3186.5,
           "atributos":[{"nombre":"Presentación","valor":"Caja"}]},
          {"producto":"Refresco de uva 2 L","categoria":"Bebidas","marca":"Refrescos Catracho","cantidad_vendida":35,"total_vendido":1750,
           "atributos":[{"nombre":"Sabor","valor":"Uva"}]}])");
        // The totals are written by hand and must follow the rows: 42 + 118 + 35 = 195 units, and
        // 3990 + 3186.5 + 1750 = 8926.5.
        Json resumen = {{"productos", 3}, {"ventas_distintas", 87}, {"unidades_vendidas", 195}, {"total_vendido", 8926.5}};
        return FakeResponse::json({{"data", rows}, {"resumen", resumen}});
    });
}

}  // namespace vok::devbackend
