// Demo data of the accounting screens: the currencies, the accounting periods and the
// balance records.
#include "demo_business.h"
#include "demo_ventas_store.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

void registerDemoContabilidad(test::FakeBackend& backend) {
    // One record comes at the top level of its reply; the lists page with `meta`.
    auto& monedas = backend.resource(QStringLiteral("monedas"));
    monedas.seed(demoMonedas());
    // Fifty a page, here and for the two lists below, lets the three periods and the three balance
    // records each fit on one page.
    monedas.perPage = 50;
    monedas.wrapSingleInData = false;

    auto& periodos = backend.resource(QStringLiteral("periodos-contables"));
    // The third period starts with a full timestamp and offset while the others are plain dates,
    // so the screen meets both forms.
    periodos.seed(Json::array({
        {{"id", 1}, {"fecha_inicio", "2025-01-01"}, {"fecha_fin", "2025-12-31"}, {"estado", "Cerrado"}},
        {{"id", 2}, {"fecha_inicio", "2026-01-01"}, {"fecha_fin", "2026-06-30"}, {"estado", "Cerrado"}},
        {{"id", 3}, {"fecha_inicio", "2026-07-01T00:00:00-06:00"}, {"fecha_fin", "2026-12-31"}, {"estado", "Abierto"}},
    }));
    periodos.perPage = 50;

    auto& balances = backend.resource(QStringLiteral("balances"));
    // The shape of `datos` differs on purpose of display: nested groups, flat figures with a list
    // of texts, and null. The first one adds up: assets of 219,551.25 equal liabilities of
    // 105,200.00 plus equity of 114,351.25. Keep that sum when changing a figure.
    balances.seed(Json::array({
        {{"id", 1},
         {"tipo", "Balance general"},
         {"fecha", "2025-12-31"},
         {"datos",
          {{"activos", {{"caja", 15250.5}, {"bancos", 84000.0}, {"inventario", 120300.75}}},
           {"pasivos", {{"proveedores", 45200.0}, {"préstamos", 60000.0}}},
           {"patrimonio", 114351.25}}}},
        {{"id", 2},
         {"tipo", "Estado de resultados"},
         {"fecha", "2026-06-30"},
         {"datos", {{"ingresos", 310500}, {"costos", 198250.4}, {"gastos", Json::array({"alquiler", "energía", "planilla"})}}}},
        {{"id", 3}, {"tipo", "Cierre parcial"}, {"fecha", "2026-11-30"}, {"datos", nullptr}},
    }));
    balances.perPage = 50;
}

}  // namespace vok::devbackend
