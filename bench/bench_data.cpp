/*
 * Builds the JSON lists that benchmarks feed to the code they time. Each row comes from arithmetic
 * on its index, without randomness or a clock, so a given count yields the same data on every run
 * and timings stay comparable. Remainders of the index spread the stocks, types and nested records
 * over the rows.
 */
#include "bench_data.h"

#include <string>

namespace vok::bench {

Json productos(int count) {
    Json list = Json::array();
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        // Product 7 costs 12.0 (12.0 + 7 % 7, still a real), sells at 25.5, has 7 in stock and
        // belongs to branch 2; product 5, like every fifth, has -1.
        list.push_back({
            {"id", i},
            {"nombre", "Producto de prueba " + n},
            {"descripcion", "Descripción, con \"comillas\" del producto " + n},
            {"codigo_barra", "7501" + n},
            {"precio_compra", 12.0 + i % 7},
            {"precio", 18.5 + i % 11},
            {"precio_mayorista", 16.25},
            {"existencias", i % 5 == 0 ? -1 : i % 40},
            {"stock_minimo", 5},
            {"tipo", i % 9 == 0 ? "Servicio" : "Estandar"},
            {"sucursal_id", 1 + i % 3},
            {"sucursales", {{"id", 1 + i % 3}, {"nombre", "Sucursal " + std::to_string(1 + i % 3)}}},
            {"categorias", {{"id", 1 + i % 12}, {"nombre", "Categoría " + std::to_string(1 + i % 12)}}},
            {"marca", {{"id", 1 + i % 20}, {"nombre", "Marca " + std::to_string(1 + i % 20)}}},
            {"impuestos", {{"id", 1}, {"nombre", "ISV 15%"}, {"porcentaje", 15.0}}},
            {"unidades", {{"id", 1}, {"nombre", "Unidad"}, {"simbolo", "u"}}},
            {"stocks_por_sucursal", Json::array({{{"sucursal_id", 1}, {"existencias", 10.0}},
                                                 {{"sucursal_id", 2}, {"existencias", 4.5}}})},
            {"created_at", "2026-11-02T15:04:05.000000Z"},
        });
    }
    // A count of zero or less gives an empty array, not null.
    return list;
}

Json ingredientes(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        // Every fourth row, starting with the first, is a compound with a batch quantity of 2.5;
        // the others carry 0.0.
        const bool compuesto = i % 4 == 0;
        // The text "-1" takes no decimals, as the suffix belongs to the other branch only. Index
        // 17 gives "-1", index 4 gives "4.5" and index 6, a multiple of three, gives "6".
        const std::string stock = i % 17 == 0 ? "-1" : std::to_string(i % 300) + (i % 3 ? ".5" : "");
        list.push_back({
            {"ingrediente_id", i + 1},
            {"sucursal_id", 1 + i % 3},
            {"existencias", stock},
            {"stock_minimo", "5"},
            {"cantidad_lote", compuesto ? 2.5 : 0.0},
            {"ingrediente",
             {{"id", i + 1},
              {"nombre", (i % 7 == 0 ? "Salsa, base " : "Ingrediente ") + std::to_string(i + 1)},
              {"tipo", compuesto ? "Compuesto" : "Simple"},
              {"unidades", {{"nombre", i % 2 ? "Kilogramo" : "Litro"}, {"simbolo", i % 2 ? "kg" : "L"}}}}},
            {"sucursal", {{"id", 1 + i % 3}, {"nombre", "Sucursal " + std::to_string(1 + i % 3)}}},
        });
    }
    return list;
}

}  // namespace vok::bench
