// Demo data of the point of sale: its sellers, the tables, the combos and the pending
// sales it stores (the customers it offers come with the customers' demo).
#include <memory>

#include "demo_business.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

void registerPosDemo(FakeBackend& backend) {
    // Registered after the sale's own page ("/api/ventas/:id"), which would answer this path first.
    backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ventas/vendedores"),
                   {{"vendedores", Json::array({{{"usuario_id", 1}, {"nombre", "Administrador"}, {"apellido", "Demo"}},
                                                {{"usuario_id", 2}, {"nombre", "Cajero"}, {"apellido", "Demo"}}})}});
    backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/mesas"),
                   {{"data", Json::array({{{"id", 1}, {"nombre", "Mesa 1"}, {"capacidad", 4}, {"estado", "Disponible"},
                                           {"sucursal_id", 1}},
                                          {{"id", 2}, {"nombre", "Terraza"}, {"capacidad", 6}, {"estado", "Ocupada"},
                                           {"sucursal_id", 1}}})}});
    backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/pos/combos"),
                   {{"data", Json::array({{{"name", "Desayuno"},
                                           {"description", "Café y pan"},
                                           {"discount_type", "percentage"},
                                           {"discount_value", 10},
                                           {"items", Json::array({{{"product_id", 1},
                                                                   {"quantity", 1},
                                                                   {"product", {{"nombre", "Café"}}}}})}}})}});
    // The combo check: every unit of product 1 in the cart makes one "Desayuno" worth L. 2.50.
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/pos/check-combos"), [](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        long long veces = 0;
        if (body.is_object() && body.contains("items") && body["items"].is_array())
            for (const Json& i : body["items"])
                if (i.is_object() && i.value("product_id", Json()) == Json(1) && i.value("quantity", Json()).is_number_integer())
                    veces += i["quantity"].get<long long>();
        Json aplicados = Json::array();
        if (veces > 0) aplicados.push_back({{"name", "Desayuno"}, {"times", veces}, {"discount", 2.5 * double(veces)}});
        return FakeResponse::json({{"combos_applied", aplicados}});
    });
    auto siguiente = std::make_shared<long long>(5000);
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/store"), [siguiente](const RecordedRequest& req) {
        const Json body = req.json.value_or(Json::object());
        if (!body.is_object() || !body.contains("items") || !body["items"].is_array() || body["items"].empty())
            return FakeResponse::json({{"message", "La venta no tiene productos."}}, 422);
        const long long id = ++*siguiente;
        return FakeResponse::json({{"message", "Venta guardada"}, {"venta", {{"id", id}, {"estado", "Pendiente"}}}});
    });
}

}  // namespace vok::devbackend
