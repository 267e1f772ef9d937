// The employee list at size: a page of 1,000 employees loaded through a loopback backend,
// decoded and shown in the 1280 × 720 table with its state chips.
#include <QApplication>
#include <QTableView>

#include <benchmark/benchmark.h>

#include "core/http_client.h"
#include "router/fake_session.h"
#include "screens/rrhh/empleados/empleados_screen.h"
#include "services/empleados_service.h"
#include "support/backend/fake_backend.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

// The backend, client and session are shared by all iterations, but the screen is created and
// destroyed in each, so the time covers construction, the request, decoding, filling the model,
// one paint and teardown.
void BM_EmpleadosPage1000(benchmark::State& state) {
    const char* estados[] = {"Activo", "Inactivo", "Suspendido", "Vacaciones"};
    Json rows = Json::array();
    for (int i = 1; i <= 1000; ++i)
        rows.push_back({{"id", i}, {"nombre", "Empleado " + std::to_string(i)}, {"apellido", "Pérez"},
                        {"identidad", "0801-1990-" + std::to_string(10000 + i)}, {"telefono", "9999-0000"},
                        {"email", "e" + std::to_string(i) + "@demo.hn"}, {"estado", estados[i % 4]},
                        {"sucursal_id", 1 + i % 2}, {"sucursal", {{"id", 1 + i % 2}, {"nombre", "Casa Matriz"}}}});
    vok::test::FakeBackend backend;
    backend.start();
    // With an empty prefix the routes below are registered without /api, matching the client,
    // which uses the bare base URL.
    backend.setApiPrefix(QString());
    // The meta block describes a single full page, consistent with the 1,000 rows sent.
    backend.onJson("GET", "/empleados",
                   {{"data", rows}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"per_page", 1000}, {"total", 1000}}}});
    backend.onJson("GET", "/empleados/foraneas", {{"sucursales", Json::array()}, {"departamentos", Json::array()}});
    HttpClient http(backend.baseUrl());
    EmpleadosService service(http);
    FakeSession session;
    session.keys = {"empleados.ver", "empleados.editar"};
    for (auto _ : state) {
        EmpleadosScreen screen(service, session, std::nullopt);
        screen.resize(1280, 720);
        screen.show();
        // Both conditions must clear: loading finished and the rows in the model. The reply has to
        // yield at least 1,000 rows, otherwise this loop never ends.
        while (screen.state().loading || screen.model()->rowCount() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Grabbing the viewport forces a synchronous paint of the visible rows, so drawing is
        // timed without waiting for a repaint event.
        benchmark::DoNotOptimize(screen.view()->table()->viewport()->grab());
    }
    state.counters["rows"] = 1000;
}
BENCHMARK(BM_EmpleadosPage1000)->Unit(benchmark::kMillisecond);

}  // namespace
