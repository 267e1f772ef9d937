// The date-range report PDFs that the screens rebuild on every range or palette change:
// the invoices of the tax declaration with 2,000 rows and the sales details with 30
// payment methods and ten customers; both meant to stay well under half a second. The
// damaged-stock PDF of 2,000 rows (well under a second), and the ingredient and product
// balance with 5,000 rows in each table laid out and painted (well under 100 ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "core/http_client.h"
#include "printing/reportes/detalles_ventas_pdf.h"
#include "printing/reportes/inventario_danado_pdf.h"
#include "printing/reportes/tributario_pdf.h"
#include "screens/reportes/balance_ingredientes_productos_screen.h"
#include "services/reportes_service.h"

namespace {

// Times the building of report PDFs and the showing of the balance screen, all from JSON generated
// in memory rather than fetched. The replies are made before the timed loops, so the figures hold
// the work on a reply and not its making. The PDF benchmarks pass theirs to a builder with a fixed
// date range; the balance benchmark feeds one screen that lives through the whole run. main
// creates the application object first, then runs the registered benchmarks.
Json benchFacturas(int rows) {
    // Types and lengths vary from row to row: row 3 has the discount as the string "5.00", row 4
    // as the number 0, and every seventh customer is the short "Consumidor final". Tax is 15% of
    // the subtotal, so row 10 has 110, 16.5 and 126.5.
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
    // Only "cantidad" follows the argument; the other totals are fixed numbers, not sums of the
    // rows.
    return {{"empresa", {{"razon_social", "Comercial de prueba S. de R.L."}, {"rtn", "08019015123456"}}},
            {"detalle", detalle},
            {"totales", {{"cantidad", rows}, {"subtotal", 1}, {"descuento", 2}, {"impuesto", 3}, {"total", 4}}}};
}

// Only the number of payment methods is variable; the customers are fixed at 12. Method 2 gets 100
// + 2 * 17 = 134 and customer 2 gets 199.0. The overall total is a fixed figure too, not the sum
// of the methods, which for 30 of them is 10,395.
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
    // Declared outside the loop so that the size of the last PDF is still there for the counter
    // after it.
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
    // The first round uses false, so an even number of rounds weighs both palettes alike and an
    // odd number has one more with false.
    bool classic = false;
    for (auto _ : state) {
        // Alternating palettes, as the toggle does.
        const QByteArray pdf = reportes_pdf::buildDetallesVentasPdf(reply, QDate(2025, 3, 25), QDate(2025, 3, 31), classic);
        classic = !classic;
        benchmark::DoNotOptimize(pdf.size());
    }
}
BENCHMARK(BM_DetallesVentasPdf30Metodos)->Unit(benchmark::kMillisecond);

void BM_InventarioDanadoPdf2000(benchmark::State& state) {
    Json rows = Json::array();
    // The days run from 10 to 27, so they have two digits without padding. Every third quantity is
    // a string with a fraction, such as "3.5" for row 3, and the others are integers; every fifth
    // supplier is null.
    for (int i = 0; i < 2000; ++i)
        rows.push_back({{"created_at", "2025-03-" + std::to_string(10 + i % 18) + "T14:00:00.000000Z"},
                        {"producto_nombre", "Producto dañado de prueba número " + std::to_string(i)},
                        {"proveedor_nombre", i % 5 == 0 ? Json() : Json("Distribuidora Lempira S. de R.L.")},
                        {"sucursal_nombre", i % 2 ? "Casa Matriz" : "Sucursal San Pedro Sula"},
                        {"cantidad", i % 3 == 0 ? Json(std::to_string(i) + ".5") : Json(i)},
                        {"etapa", "FINALIZADO"},
                        {"resultado", i % 4 ? "DESECHADO" : "RECUPERADO"}});
    // The summary is passed beside the rows and is not computed from them here. Change the record
    // count together with the loop above.
    const Json resumen = {{"total_registros", 2000}, {"total_cantidad", 123456.5}, {"total_recuperado", 1000},
                          {"total_desechado", 2000}, {"total_pendiente", 0}};
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = reportes_pdf::buildInventarioDanadoPdf(rows, resumen, QDate(2025, 3, 1),
                                                                     QDate(2025, 3, 31), QStringLiteral("Todos"));
        bytes = pdf.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_InventarioDanadoPdf2000)->Unit(benchmark::kMillisecond);

// Builds two tables of the same length, so the argument 5,000 means 10,000 rows in the reply.
Json benchBalance(int rows) {
    Json ingredientes = Json::array();
    Json productos = Json::array();
    for (int i = 0; i < rows; ++i) {
        // Stock, shortage and the low-stock flag agree, with a minimum of 10: row 45 has stock 45
        // % 40 = 5, shortage 5 and the flag set, while row 50 has stock 10, shortage 0 and no
        // flag. Coverage is null in every seventh row.
        ingredientes.push_back({{"sucursal", i % 2 ? "Casa Matriz" : "Sucursal San Pedro Sula"},
                                {"ingrediente", "Ingrediente " + std::to_string(i)},
                                {"unidad", "lb"},
                                {"consumido_periodo", 12.5 + i},
                                {"promedio_consumo_diario", "1.75"},
                                {"existencias_actuales", i % 40},
                                {"stock_minimo", 10},
                                {"faltante_siguiente_dia", i % 40 < 10 ? 10 - i % 40 : 0},
                                {"cobertura_dias", i % 7 == 0 ? Json() : Json(2.46)},
                                {"bajo_stock", i % 40 < 10}});
        productos.push_back({{"sucursal", "Casa Matriz"},
                             {"producto", "Producto vendido " + std::to_string(i)},
                             {"cantidad_vendida", i},
                             {"total_vendido", 1234.5 * i}});
    }
    // A quarter is the true low-stock count when the number of rows is a multiple of 40: 5,000
    // rows hold 125 cycles with 10 low rows each, which is 1,250.
    return {{"resumen",
             {{"ingredientes_monitoreados", rows}, {"ingredientes_bajo_stock", rows / 4},
              {"compra_produccion_sugerida", 123.5}, {"cantidad_total_productos_vendidos", 999}}},
            {"ingredientes", ingredientes},
            {"productos", productos},
            {"sucursales_disponibles", Json::parse(R"([{"id":1,"nombre":"Casa Matriz"}])")}};
}

// A reply laid out in the shown screen and its visible part painted.
void BM_BalanceIngredientesShow5000(benchmark::State& state) {
    const Json reply = benchBalance(5000);
    // Nothing answers on this port: the screen's own first load fails and is dropped.
    HttpClient http(QStringLiteral("http://127.0.0.1:9"));
    // Client and service are declared before the window, so the window and the screen it owns are
    // destroyed before them.
    ReportesService reportes(http);
    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    // The date function returns a constant, so the run does not depend on the day it is made. The
    // layout gives the screen to the window, which deletes it.
    auto* screen = new BalanceIngredientesProductosScreen(reportes, [] { return QDate(2025, 3, 31); });
    layout->addWidget(screen);
    window.show();
    QCoreApplication::processEvents();
    bool odd = false;
    for (auto _ : state) {
        // Alternate two replies so each round lays out new rows.
        state.PauseTiming();
        // A full copy, made while the clock is stopped because copying 10,000 rows would count
        // otherwise. It also leaves the original unchanged, so the rounds alternate between
        // "Ingrediente 0" and "Otro" in the first row.
        Json shown = reply;
        if (odd) shown["ingredientes"][0]["ingrediente"] = "Otro";
        odd = !odd;
        state.ResumeTiming();
        screen->showReply(shown);
        // Handles the events that showing the reply has posted, such as layout requests, so that
        // they count in this round and do not spill into the next.
        QCoreApplication::processEvents();
        const QPixmap frame = window.grab();
        benchmark::DoNotOptimize(frame.cacheKey());
    }
}
BENCHMARK(BM_BalanceIngredientesShow5000)->Unit(benchmark::kMillisecond);

}  // namespace

// The BENCHMARK lines register their functions during static initialisation, before main starts,
// so RunSpecifiedBenchmarks finds what is linked into the executable and runs what the filter flag
// selects.
int main(int argc, char** argv) {
    // The PDFs' fonts and the screens need an application object; no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come before the benchmarks run, and takes Qt's own options out of argc and argv before
    // the benchmark library reads them.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so anything left but the program name is a
    // mistake and ends the run with 1 before any timing.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
