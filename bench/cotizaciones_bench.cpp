// The printed CRM quotation at size: the content model and the letter PDF of a
// quotation of 200 lines, as "Imprimir PDF" builds them (several pages under the
// repeated header). The quotation editor with 200 lines: a keystroke in one quantity and
// a currency change, with and without the next frame painted.
#include <memory>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include "core/http_client.h"
#include "core/json.h"
#include "printing/cotizacion_impresa.h"
#include "printing/cotizacion_impresa_pdf.h"
#include "screens/crm/cotizaciones/cotizacion_editor_screens.h"
#include "services/cotizaciones_service.h"
#include "support/backend/fake_backend.h"
#include "widgets/choice_field.h"
#include "widgets/records/lineas_editor.h"

namespace {

// The quotation JSON is put together once, outside the timed loop. Each iteration then runs both
// stages, contenido to turn the JSON into the content model and build to lay that out as PDF
// bytes, so the reported time is their sum.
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
    // Declared outside the loop so that the size of the last PDF is still there for the counter;
    // every iteration builds from the same JSON.
    size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = cotizacion_impresa_pdf::build(cotizacion_impresa::contenido(cotizacion));
        bytes = size_t(pdf.size());
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_CotizacionPdf200)->Unit(benchmark::kMillisecond);

constexpr int kEditorLineas = 200;

// The create form over a loopback backend, its lookups in (two currencies, 50 products)
// and 200 lines.
struct CotizacionBenchForm {
    // The order of these members matters. The client takes its address from the running backend
    // and the service is built on the client; destruction goes in reverse, so the window and the
    // screen in it go first, while the service the screen was given still exists.
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> client;
    std::unique_ptr<CotizacionesService> service;
    QWidget window;
    // Not owned through this pointer: adding the screen to the window's layout makes it a child of
    // the window, which deletes it.
    CrearCotizacionesScreen* screen = nullptr;
    CotizacionBenchForm() {
        backend.start();
        Json productos = Json::array();
        for (int i = 1; i <= 50; ++i)
            productos.push_back({{"id", i}, {"nombre", "Producto " + std::to_string(i)}, {"precio", 10.0 + i}});
        // The reply is registered before the screen exists, because the constructor later waits
        // until the lookups are no longer pending. The path includes /api, which the client's base
        // URL adds below.
        backend.onJson("GET", "/api/cotizaciones/foraneas",
                       {{"clientes", Json::array({{{"id", 1}, {"nombre", "Ana"}}})},
                        {"usuarios", Json::array()},
                        {"productos", productos},
                        {"monedas", Json::array({{{"id", 1}, {"nombre", "Lempira"}, {"simbolo", "L."},
                                                  {"es_predeterminada", 1}, {"tasa_cambio", 1}},
                                                 {{"id", 2}, {"nombre", "Dólar"}, {"simbolo", "$"},
                                                  {"tasa_cambio", 0.04}}})}});
        client = std::make_unique<HttpClient>(backend.baseUrl() + QStringLiteral("/api"));
        service = std::make_unique<CotizacionesService>(*client);
        window.resize(1280, 720);
        auto* layout = new QVBoxLayout(&window);
        screen = new CrearCotizacionesScreen(*service);
        layout->addWidget(screen);
        window.show();
        while (screen->foraneasPendientes()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // The lines go in after the lookups have arrived. 1 + i % 50 stays within the product ids
        // 1 to 50 served above: line index 100 gets product 1 and quantity 1 + 100 % 7 = 3.
        Json lineas = Json::array();
        for (int i = 0; i < kEditorLineas; ++i)
            lineas.push_back({{"producto_id", 1 + i % 50}, {"cantidad", 1.0 + i % 7}, {"precio", 12.5}});
        screen->lineas()->setLineas(lineas);
        // Handles the events that filling the editor left queued, so they are not charged to the
        // first timed iteration.
        QCoreApplication::processEvents();
    }
};

// Building the form, with its network wait, stays outside the timing. Without painted, the loop
// never returns to the event loop, so queued repaints are not part of the figure; with it, grab()
// renders the whole window synchronously.
void cotizacionTeclaCantidad(benchmark::State& state, bool painted) {
    CotizacionBenchForm form;
    QLineEdit* cantidad = form.screen->lineas()->cantidadEdit(kEditorLineas / 2);
    int n = 0;
    for (auto _ : state) {
        // The text cycles from 3.0 to 3.9, so it differs from the previous one each time;
        // QLineEdit emits no textChanged when the same text is set again.
        cantidad->setText(QStringLiteral("3.") + QString::number(n++ % 10));
        benchmark::DoNotOptimize(form.screen->lineas()->totalLabel()->text());
        if (painted) benchmark::DoNotOptimize(form.window.grab());
    }
    state.counters["lines"] = kEditorLineas;
}
void BM_CotizacionQuantityKeystroke200(benchmark::State& state) { cotizacionTeclaCantidad(state, false); }
void BM_CotizacionQuantityKeystroke200Painted(benchmark::State& state) { cotizacionTeclaCantidad(state, true); }
BENCHMARK(BM_CotizacionQuantityKeystroke200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CotizacionQuantityKeystroke200Painted)->Unit(benchmark::kMillisecond);

void cotizacionCambioMoneda(benchmark::State& state, bool painted) {
    CotizacionBenchForm form;
    ChoiceField* moneda = form.screen->choice("moneda_id");
    int n = 0;
    for (auto _ : state) {
        // The increment comes first, so the first iteration sends index 1 and the next index 0.
        // Starting at 0 would pick the default currency first and time a change that changes
        // nothing.
        emit moneda->activated(++n % 2);  // the dollar, then the lempira again
        benchmark::DoNotOptimize(form.screen->lineas()->totalLabel()->text());
        if (painted) benchmark::DoNotOptimize(form.window.grab());
    }
    state.counters["lines"] = kEditorLineas;
}
void BM_CotizacionCurrencyChange200(benchmark::State& state) { cotizacionCambioMoneda(state, false); }
void BM_CotizacionCurrencyChange200Painted(benchmark::State& state) { cotizacionCambioMoneda(state, true); }
BENCHMARK(BM_CotizacionCurrencyChange200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CotizacionCurrencyChange200Painted)->Unit(benchmark::kMillisecond);

}  // namespace
