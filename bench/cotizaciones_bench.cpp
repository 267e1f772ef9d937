// The printed CRM quotation at size: the content model and the letter PDF of a
// quotation of 200 lines, as "Imprimir PDF" builds them (several pages under the
// repeated header).
#include <string>

#include <benchmark/benchmark.h>

#include "core/json.h"
#include "printing/cotizacion_impresa.h"
#include "printing/cotizacion_impresa_pdf.h"

namespace {

void BM_CotizacionPdf200(benchmark::State& state) {
    Json detalles = Json::array();
    for (int i = 1; i <= 200; ++i)
        detalles.push_back({{"producto", {{"nombre", "Producto de prueba número " + std::to_string(i)}}},
                            {"cantidad", (i % 7) + 0.5},
                            {"precio", 12.75 * i}});
    const Json cotizacion = {{"id", 200},
                             {"updated_at", "2024-03-01T15:00:00Z"},
                             {"estado", "Borrador"},
                             {"moneda", {{"nombre", "Lempira"}, {"codigo", "HNL"}, {"simbolo", "L."}, {"es_predeterminada", 1}}},
                             {"cliente", {{"nombre", "Distribuidora Banegas"}, {"rtn", "05019012345678"}, {"telefono", "2550-1234"}}},
                             {"total", 123456.78},
                             {"notas", "Precios sujetos a existencias."},
                             {"detalles", detalles}};
    size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = cotizacion_impresa_pdf::build(cotizacion_impresa::contenido(cotizacion));
        bytes = size_t(pdf.size());
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_CotizacionPdf200)->Unit(benchmark::kMillisecond);

}  // namespace
