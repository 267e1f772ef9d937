// The transfer batch sheet of 1,000 lines built from the decoded batch, and the mass
// transfer's lines view (300 lines, as a table) redrawn after a line is confirmed.
#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include "core/http_client.h"
#include "screens/transferencias/transferencia_inventario_masiva_screen.h"
#include "screens/transferencias/transferencia_pdf.h"
#include "services/transferencia_inventario_service.h"
#include "support/backend/fake_backend.h"

namespace {

// The rows are mixed on purpose by index: every third is an "Ingrediente", and the quantity
// alternates between a JSON number and text. Row 0 is an "Ingrediente" with the number 1, row 1 a
// "Producto" with the text "1.50". total_cantidad is a fixed figure, not the sum of the rows.
Json trasladoBenchLote(int lineas) {
    Json detalles = Json::array();
    for (int i = 0; i < lineas; ++i)
        detalles.push_back({{"tipo", i % 3 ? "Producto" : "Ingrediente"},
                            {"nombre", "Artículo de prueba número " + std::to_string(i + 1)},
                            {"cantidad", i % 2 ? Json(std::to_string(i) + ".50") : Json(i + 1)}});
    return {{"lote_id", "TR-0001"},
            {"fecha", "2026-12-15"},
            {"sucursal_origen", {{"nombre", "Casa Matriz"}}},
            {"sucursal_destino", {{"nombre", "Sucursal San Pedro Sula"}}},
            {"estado", "Completada"},
            {"total_items", lineas},
            {"total_cantidad", 12345.5},
            {"detalles", detalles}};
}

void BM_TransferenciaSheet1000(benchmark::State& state) {
    const Json lote = trasladoBenchLote(1000);
    const Json empresa = {{"razon_social", "Comercial Demo"}, {"rtn", "08019000000001"}};
    // The batch and company are built before the loop, so only construir is timed; DoNotOptimize
    // keeps its unused result from being dropped.
    for (auto _ : state) benchmark::DoNotOptimize(transferencia_pdf::construir(lote, empresa, QByteArray()));
    state.counters["lines"] = 1000;
}
BENCHMARK(BM_TransferenciaSheet1000)->Unit(benchmark::kMillisecond);

void BM_TransferenciaLinesAfterConfirm300(benchmark::State& state) {
    vok::test::FakeBackend backend;
    backend.start();
    HttpClient client(backend.baseUrl() + QStringLiteral("/api"));
    TransferenciaInventarioService service(client);
    // Declared after the service, client and backend, so the window and the screen it owns are
    // destroyed while those still exist.
    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    auto* screen = new TransferenciaInventarioMasivaScreen(service);
    layout->addWidget(screen);
    window.show();
    QCoreApplication::processEvents();
    transferencias::_TransferDetalleRow linea;
    linea.itemId = QStringLiteral("15");
    linea.itemNombre = QStringLiteral("Café molido 400 g");
    linea.disponible = 40;
    linea.unidad = QStringLiteral("Unidad");
    linea.cantidadText = QStringLiteral("2,5");
    for (int i = 0; i < 300; ++i) screen->aplicarDetalle(std::nullopt, linea);
    // Handles the events left by filling the view, so the first timed pass does not pay for them.
    QCoreApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        // The quantity runs through 1 to 9 and starts again (n = 8 gives 9, n = 9 gives 1), so two
        // confirmations in a row never carry the same text.
        linea.cantidadText = QString::number(1 + n++ % 9);
        screen->aplicarDetalle(150, linea);
        QCoreApplication::processEvents();  // the next frame painted
    }
    state.counters["lines"] = 300;
}
BENCHMARK(BM_TransferenciaLinesAfterConfirm300)->Unit(benchmark::kMicrosecond);

}  // namespace
