#pragma once

#include <memory>

#include "productos_stock/stock_test_support.h"
#include "services/categorias_service.h"
#include "services/insumos_service.h"
#include "services/unidades_service.h"

// The supplies, category and unit clients on one client of the fake backend ("/api"
// in front of every path), with the window, toasts and recording navigator.
struct InsumosScreenFixture : stock_test::Fixture {
    std::unique_ptr<InsumosService> insumos;
    std::unique_ptr<CategoriasService> categorias;
    std::unique_ptr<UnidadesService> unidades;
    InsumosScreenFixture() {
        insumos = std::make_unique<InsumosService>(*client);
        categorias = std::make_unique<CategoriasService>(*client);
        unidades = std::make_unique<UnidadesService>(*client);
    }
};

inline Json insumosPage(const Json& rows, int current = 1, int last = 1, long long total = -1) {
    return {{"data", rows},
            {"meta", {{"current_page", current}, {"last_page", last}, {"total", total < 0 ? (long long)rows.size() : total}}}};
}
