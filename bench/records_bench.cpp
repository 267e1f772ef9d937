// The record kit's lists at size: a keystroke in the search of 10,000 deductions
// refilters and repaints the table; 1,000 activities of one page decoded and shown.
#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <benchmark/benchmark.h>

#include "core/http_client.h"
#include "router/fake_session.h"
#include "screens/crm/actividades/actividades_screens.h"
#include "screens/rrhh/deducciones/deducciones_screens.h"
#include "services/actividades_service.h"
#include "services/deducciones_service.h"
#include "support/backend/fake_backend.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

// Times two list screens that load generated JSON over HTTP from a local fake backend. Each
// benchmark registers its reply before it builds client, service and screen, then pumps the event
// loop until the load is done. The search benchmark loads once, outside the timed loop, while the
// page benchmark builds and loads a new screen in every round. The wait has no time limit, so its
// condition must be one that the load does reach.
template <class Done>
void recordsBenchWait(Done done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_DeduccionesKeystroke(benchmark::State& state) {
    Json rows = Json::array();
    // The replies mix value types on purpose of coverage: rows 1 and 2 carry a boolean in
    // "activo", row 3 the string "0". The percentage runs from 0.5 (row 100) to 99.5 (row 99).
    for (int i = 1; i <= 10000; ++i)
        rows.push_back({{"id", i}, {"nombre", "Deducción " + std::to_string(i)}, {"porcentaje", (i % 100) + 0.5},
                        {"monto_fijo", nullptr}, {"activo", i % 3 ? Json(true) : Json("0")}});
    vok::test::FakeBackend backend;
    backend.start();
    backend.setApiPrefix(QString());
    backend.onJson("GET", "/deducciones", rows);
    HttpClient http(backend.baseUrl());
    DeduccionesService service(http);
    FakeSession session;
    session.keys = {"deducciones.ver", "deducciones.editar", "deducciones.eliminar"};
    DeduccionesScreen screen(service, session);
    screen.resize(1280, 720);
    screen.show();
    // Keeps the load out of the timed rounds. The count must equal the number of rows generated
    // above, or the wait does not end.
    recordsBenchWait([&] { return screen.model()->rowCount() == 10000; });
    const QStringList keys = {"d", "de", "ded", "deducción 1", "deducción 12", ""};
    int k = 0;
    for (auto _ : state) {
        // Neighbouring texts differ, which matters because setText with the text already in the
        // field emits no textChanged.
        screen.searchField()->setText(keys[k++ % keys.size()]);
        // grab() renders at once, so painting falls inside the round instead of waiting for the
        // event loop.
        benchmark::DoNotOptimize(screen.view()->table()->viewport()->grab());
    }
    state.counters["rows"] = 10000;
}
BENCHMARK(BM_DeduccionesKeystroke)->Unit(benchmark::kMillisecond);

void BM_ActividadesPage(benchmark::State& state) {
    Json rows = Json::array();
    for (int i = 1; i <= 1000; ++i)
        rows.push_back({{"id", i}, {"tipo", "Llamada"}, {"descripcion", "Llamar al cliente " + std::to_string(i)},
                        {"fecha_programada", "2026-12-01 10:00"}, {"estado", "Pendiente"},
                        {"cliente", {{"nombre", "Cliente " + std::to_string(i)}}}, {"oportunidad", nullptr},
                        {"usuario", {{"name", "Ana"}}}});
    vok::test::FakeBackend backend;
    backend.start();
    backend.setApiPrefix(QString());
    // The paging fields agree with the rows: one page holds all 1,000.
    backend.onJson("GET", "/actividades", {{"data", rows}, {"current_page", 1}, {"last_page", 1}, {"total", 1000}});
    HttpClient http(backend.baseUrl());
    ActividadesService service(http);
    FakeSession session;
    for (auto _ : state) {
        // Made inside the loop, so construction, request, decoding and the destructor at the end
        // of the round are all timed.
        ActividadesScreen screen(service, session);
        screen.resize(1280, 720);
        screen.show();
        recordsBenchWait([&] { return !screen.state().loading; });
        benchmark::DoNotOptimize(screen.view()->table()->viewport()->grab());
    }
    state.counters["rows"] = 1000;
}
BENCHMARK(BM_ActividadesPage)->Unit(benchmark::kMillisecond);

}  // namespace
