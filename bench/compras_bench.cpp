// The purchase form with 200 lines: one keystroke in a price, which recomputes that
// line's subtotal and the total, with and without the next frame painted; and the 75 mm
// receipt of a purchase with 100 lines, built whole.
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include "core/http_client.h"
#include "printing/recibo_registro_pdf.h"
#include "screens/compras/crear_compra_screen.h"
#include "screens/compras/detalle_compra_row.h"
#include "services/compras_service.h"
#include "support/backend/fake_backend.h"

namespace {

constexpr int kLineas = 200;

// The form ready to type in, shared by the two keystroke benchmarks. Members are destroyed from
// the last up, so the window, which owns the screen through its layout, goes before the service,
// the client and the backend.
struct CompraBenchForm {
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> client;
    std::unique_ptr<ComprasService> service;
    QWidget window;
    CrearCompraScreen* screen = nullptr;
    CompraBenchForm() {
        backend.start();
        backend.onJson("GET", "/api/empresa", {{"empresa", Json::object()}});
        client = std::make_unique<HttpClient>(backend.baseUrl() + QStringLiteral("/api"));
        service = std::make_unique<ComprasService>(*client);
        window.resize(1280, 720);
        auto* layout = new QVBoxLayout(&window);
        screen = new CrearCompraScreen(*service);
        layout->addWidget(screen);
        // Starts at 1 because a new form is taken to hold one line already: 199 more make the 200
        // that the next loop indexes.
        for (int i = 1; i < kLineas; ++i) screen->agregarLinea();
        for (int i = 0; i < kLineas; ++i) {
            // Quantities run from 1 to 7. Line index 100, the one the benchmarks type in, gets 1 +
            // 100 % 7 = 3, so its subtotal starts from 3 x 12.5 = 37.5.
            screen->lineas()[i]->cantidadEdit()->setText(QString::number(1 + i % 7));
            screen->lineas()[i]->precioEdit()->setText(QStringLiteral("12.5"));
        }
        // Shown and laid out here, so the first display is not charged to the first keystroke.
        window.show();
        QCoreApplication::processEvents();
    }
};

void BM_CompraPriceKeystroke200(benchmark::State& state) {
    CompraBenchForm form;
    QLineEdit* precio = form.screen->lineas()[kLineas / 2]->precioEdit();
    int n = 0;
    for (auto _ : state) {
        // The price cycles from 12.0 to 12.9: QLineEdit signals a change only when the text
        // differs, so repeating one price would measure nothing.
        precio->setText(QStringLiteral("12.") + QString::number(n++ % 10));
        benchmark::DoNotOptimize(form.screen->totalEdit()->text());
    }
    state.counters["lines"] = kLineas;
}
BENCHMARK(BM_CompraPriceKeystroke200)->Unit(benchmark::kMicrosecond);

void BM_CompraPriceKeystroke200Painted(benchmark::State& state) {
    CompraBenchForm form;
    QLineEdit* precio = form.screen->lineas()[kLineas / 2]->precioEdit();
    int n = 0;
    for (auto _ : state) {
        precio->setText(QStringLiteral("12.") + QString::number(n++ % 10));
        // Renders the whole window at once, so this includes painting on top of the recalculation.
        benchmark::DoNotOptimize(form.window.grab());
    }
    state.counters["lines"] = kLineas;
}
BENCHMARK(BM_CompraPriceKeystroke200Painted)->Unit(benchmark::kMillisecond);

void BM_ReciboCompra100(benchmark::State& state) {
    recibo_registro::Datos d;
    Json detalle = Json::array();
    // Quantities cycle from 1 to 5 and the subtotal follows them: index 7 has 3 units and 37.5.
    // The long names take more room than a short one would on the narrow receipt.
    for (int i = 0; i < 100; ++i)
        detalle.push_back({{"cantidad", 1 + i % 5}, {"subtotal", 12.5 * (1 + i % 5)},
                           {"producto", {{"nombre", "Producto de prueba con un nombre largo número " + std::to_string(i)}}}});
    d.record = {{"id", 1}, {"fecha", "2026-12-01 10:00:00"}, {"total", "6250.00"}, {"detalle", detalle}};
    d.empresa = Json{{"razon_social", "Comercial Demo"}, {"rtn", "08019000000001"}};
    // The record is made once above; each pass builds the complete PDF from it.
    for (auto _ : state) benchmark::DoNotOptimize(recibo_registro::_buildPdf(d));
    state.counters["lines"] = 100;
}
BENCHMARK(BM_ReciboCompra100)->Unit(benchmark::kMillisecond);

}  // namespace
