#pragma once

#include <memory>

#include "productos_stock/stock_test_support.h"
#include "router/fake_session.h"
#include "services/ingredientes_service.h"

// The stock dialogs' window and toast recorder, a session with the screens' rights, and an
// ingredient client on the same session-less client of the fake backend ("/api" in front of every path).
struct IngredientesFixture : stock_test::Fixture {
    std::unique_ptr<IngredientesService> ingredientes;
    FakeSession session;  // every right of the ingredient screens unless a test takes one away
    IngredientesFixture() {
        ingredientes = std::make_unique<IngredientesService>(*client);
        session.keys = {"ingredientes.ver", "ingredientes.crear", "ingredientes.editar", "transferencias.crear"};
    }
};

inline Json ingredienteRow(const Json& existencias, const Json& lote, const Json& unidades = {{"simbolo", "kg"}}) {
    Json row = {{"ingrediente", {{"id", 5}, {"nombre", "Masa madre"}, {"tipo", "Compuesto"}, {"unidades", unidades}}},
                {"sucursal_id", 3},
                {"sucursal", {{"id", 3}, {"nombre", "Centro"}}}};
    if (!existencias.is_null()) row["existencias"] = existencias;
    if (!lote.is_null()) row["cantidad_lote"] = lote;
    return row;
}

inline Json ingredienteSucursales() {
    return Json::array({{{"id", 3}, {"nombre", "Centro"}}, {{"id", 4}, {"nombre", "Norte"}}, {{"id", 5}, {"nombre", "Sur"}}});
}
