// An ingredient's stock history of 20,000 movements over 10 branches: the running
// balance alone, the table model filled and painted, and the whole movements screen
// against a loopback backend, in its table view.
#include <QApplication>
#include <QListView>
#include <QTableView>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "router/fake_session.h"
#include "screens/ingredientes/movimientos_ingrediente_screen.h"
#include "screens/stock/movimientos_producto_model.h"
#include "services/ingredientes_service.h"
#include "support/backend/fake_backend.h"

namespace {

// This is also the total announced in the reply and the rows counter of the first two benchmarks,
// which report the constant and do not count their result.
constexpr int kMovimientos = 20000;
constexpr int kSucursales = 10;

// One stock row for each branch a movement can name: branch 1 holds 501 units, branch 10 holds
// 510.
Json benchStocks() {
    Json rows = Json::array();
    for (int s = 1; s <= kSucursales; ++s)
        rows.push_back({{"sucursal_id", s}, {"sucursal", {{"id", s}, {"nombre", "Sucursal " + std::to_string(s)}}},
                        {"existencias", 500.0 + s}});
    return rows;
}

// Movements go round the branches in turn, 2,000 to each. With i = 0 the row takes 1.5 out of
// branch 1; with i = 1 it brings "3.25" into branch 2. They all share one fecha_hora, so only
// referencia_id and documento tell two rows of a branch and kind apart.
Json benchMovimientos() {
    Json rows = Json::array();
    for (int i = 0; i < kMovimientos; ++i) {
        const int s = 1 + i % kSucursales;
        Json m = {{"referencia_id", i + 1},
                  {"documento", "MOV-" + std::to_string(i + 1)},
                  {"tipo", i % 3 == 0 ? "Ajuste salida" : "Compra"},
                  {"usuario", "Ana"},
                  {"sucursal", "Sucursal " + std::to_string(s)},
                  {"sucursal_id", s},
                  {"estado", "Aplicado"},
                  {"fecha_hora", "2026-12-01T14:00:00Z"}};
        // A row carries either salida or entrada, never both. The entries run from "2.25" to
        // "6.25".
        if (i % 3 == 0) m["salida"] = 1.5;
        else m["entrada"] = std::to_string(2 + i % 5) + ".25";  // quantities as text too
        rows.push_back(std::move(m));
    }
    return rows;
}

// Built on the first call and kept for the whole run, so the benchmarks share one history and can
// hold references into it.
const Json& benchReply() {
    static const Json reply = {{"ingrediente", {{"nombre", "Harina"}, {"tipo", "Simple"}, {"sucursales", benchStocks()}}},
                               {"resumen", {{"total_movimientos", kMovimientos}}},
                               {"data", benchMovimientos()}};
    return reply;
}

void BM_IngredienteBalance20000(benchmark::State& state) {
    const Json& movs = benchReply()["data"];
    const Json stocks = benchStocks();
    for (auto _ : state) benchmark::DoNotOptimize(movimientos_producto::conStockResultante(movs, stocks));
    state.counters["rows"] = kMovimientos;
}
BENCHMARK(BM_IngredienteBalance20000)->Unit(benchmark::kMillisecond);

void BM_IngredienteModelAndPaint20000(benchmark::State& state) {
    const Json& movs = benchReply()["data"];
    const Json stocks = benchStocks();
    QTableView view;
    view.resize(1450, 720);
    MovimientosTableModel model;
    view.setModel(&model);
    view.show();
    for (auto _ : state) {
        model.setRows(movimientos_producto::conStockResultante(movs, stocks));
        // grab() paints at once, without waiting for the event loop, so the painting falls inside
        // the timed iteration.
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
    state.counters["rows"] = kMovimientos;
}
BENCHMARK(BM_IngredienteModelAndPaint20000)->Unit(benchmark::kMillisecond);

// The screen reading the history: HTTP, decode, balance, model, paint.
void BM_MovimientosIngredienteScreen20000(benchmark::State& state) {
    vok::test::FakeBackend backend;
    backend.start();
    // Serialised once, before the loop. The handler's copies of a QByteArray share its bytes, so
    // no iteration pays for writing the JSON.
    const QByteArray body = QByteArray::fromStdString(benchReply().dump());
    // The 5 in the path must match the ingredient id given to the screen below, or this handler is
    // not the one asked.
    backend.on("GET", "/api/ingredientes/5/movimientos", [body](const vok::test::RecordedRequest&) {
        vok::test::FakeResponse r;
        r.body = body;
        return r;
    });
    HttpClient client(backend.baseUrl() + QStringLiteral("/api"));
    IngredientesService service(client);
    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    FakeSession session;
    auto* screen = new MovimientosIngredienteScreen(service, 5, session);
    layout->addWidget(screen);
    window.show();
    // The loop grabs the table, so the table view is chosen before any timing.
    screen->setVista(QStringLiteral("tabla"));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // waitFor turns an event loop until the load has finished, so the grab after it finds the
        // new rows.
        QCoro::waitFor(screen->load());
        benchmark::DoNotOptimize(screen->table()->viewport()->grab());
    }
    // Both counters are read from the screen, so they tell whether the history arrived and whether
    // cards were showing instead of the table.
    state.counters["rows"] = double(screen->model()->rowCount());
    state.counters["cards_shown"] = screen->showingCards() ? 1 : 0;
}
BENCHMARK(BM_MovimientosIngredienteScreen20000)->Unit(benchmark::kMillisecond);

}  // namespace
