// The date-range report PDFs that the screens rebuild on every range or palette change:
// the invoices of the tax declaration with 2,000 rows and the sales details with 30
// payment methods and ten customers; both meant to stay well under half a second.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QString>

#include "printing/reportes/detalles_ventas_pdf.h"
#include "printing/reportes/tributario_pdf.h"

namespace {

Json benchFacturas(int rows) {
    Json detalle = Json::array();
    for (int i = 0; i < rows; ++i)
        detalle.push_back({{"fecha", "2025-03-" + std::to_string(1 + i % 28)},
                           {"numero_factura", "000-001-01-" + std::to_string(10000000 + i)},
                           {"cliente", i % 7 == 0 ? "Consumidor final" : "Cliente de prueba número " + std::to_string(i)},
                           {"rtn", "0801199" + std::to_string(1000000 + i)},
                           {"subtotal", 100.0 + i},
                           {"descuento", i % 3 == 0 ? Json("5.00") : Json(0)},
                           {"impuesto", 15.0 + i * 0.15},
                           {"total", 115.0 + i * 1.15}});
    return {{"empresa", {{"razon_social", "Comercial de prueba S. de R.L."}, {"rtn", "08019015123456"}}},
            {"detalle", detalle},
            {"totales", {{"cantidad", rows}, {"subtotal", 1}, {"descuento", 2}, {"impuesto", 3}, {"total", 4}}}};
}

Json benchDetalles(int metodos) {
    Json pagos = Json::array();
    for (int i = 0; i < metodos; ++i)
        pagos.push_back({{"metodo", "Método de pago " + std::to_string(i)}, {"total", 100 + i * 17}});
    Json top = Json::array();
    for (int i = 0; i < 12; ++i)
        top.push_back({{"cliente", "Cliente " + std::to_string(i)}, {"cantidad_ventas", i}, {"total_vendido", i * 99.5}});
    return {{"total_ventas", 123456.78}, {"cantidad_ventas", 400}, {"pagos_por_metodo", pagos}, {"top_clientes", top}};
}

void BM_VentasFacturasPdf2000(benchmark::State& state) {
    const Json reply = benchFacturas(2000);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = reportes_pdf::_buildVentasFacturasPdf(reply, QDate(2025, 3, 1), QDate(2025, 3, 31));
        bytes = pdf.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_VentasFacturasPdf2000)->Unit(benchmark::kMillisecond);

void BM_DetallesVentasPdf30Metodos(benchmark::State& state) {
    const Json reply = benchDetalles(30);
    bool classic = false;
    for (auto _ : state) {
        // Alternating palettes, as the toggle does.
        const QByteArray pdf = reportes_pdf::buildDetallesVentasPdf(reply, QDate(2025, 3, 25), QDate(2025, 3, 31), classic);
        classic = !classic;
        benchmark::DoNotOptimize(pdf.size());
    }
}
BENCHMARK(BM_DetallesVentasPdf30Metodos)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The PDF's fonts need a GUI application; no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
