// Human resources at size: a keystroke in the search of 20,000 commission movements
// refilters them and recomputes "Total visible" and "Registros visibles" (the texts and
// cents are made once per load), with and without painting the table; a keystroke in the
// search of 10,000 attendance records refilters them over the employee, the shown date
// and the state (made once per load).
#include <cstdio>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <benchmark/benchmark.h>

#include "core/http_client.h"
#include "router/fake_session.h"
#include "screens/rrhh/asistencias/asistencias_screens.h"
#include "screens/rrhh/comisiones/comisiones_screen.h"
#include "services/asistencias_service.h"
#include "services/comisiones_service.h"
#include "support/backend/fake_backend.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

// Times typing into the search fields of the commission and attendance screens, each filled once
// from a fake backend with generated rows. The two structs do the same work for their screen:
// register the reply, build client, service and screen, and pump events until the model has all
// the rows. Each screen has a pair of benchmarks that go through the same texts, one reading only
// a result and one also rendering the table, so the difference within a pair is roughly the cost
// of painting.
Json rrhhBenchComisiones(int n) {
    Json rows = Json::array();
    const char* nombres[] = {"María", "Carlos", "Ana", "José", "Lucía"};
    for (int i = 1; i <= n; ++i) {
        // Id and name both come from i % 5, so an employee id has the same name in all rows: 5 is
        // María, 6 is Carlos. Odd rows carry the amount as a string and even rows as a number: row
        // 7 has "7.25" and type "Bono", row 8 has 8.5 and "Venta".
        Json r = {{"id", i},
                  {"fecha", "2025-03-" + std::to_string(1 + i % 28) + "T10:00:00-06:00"},
                  {"empleado_id", 5 + i % 5},
                  {"empleado", {{"id", 5 + i % 5}, {"nombre", nombres[i % 5]}, {"apellido", "Demo"}}},
                  {"tipo", i % 7 ? "Venta" : "Bono"},
                  {"monto", i % 2 ? Json(std::to_string(i % 500) + ".25") : Json(i % 300 + 0.5)},
                  {"descripcion", "Comisión de la venta " + std::to_string(i)}};
        // Every fourth row has no "producto" key at all, which is a different case from a null
        // value.
        if (i % 4) r["producto"] = {{"nombre", "Producto " + std::to_string(i % 900)}};
        // The sale comes in two shapes, as a nested object or, in every third row, as a plain
        // "venta_id". Row 12 has neither product nor nested sale, only "venta_id" 1012.
        if (i % 3) r["venta"] = {{"id", 1000 + i}};
        else r["venta_id"] = 1000 + i;
        rows.push_back(r);
    }
    return rows;
}

// The members are in order of dependence: the screen refers to the service and the service to the
// client, so reverse destruction ends the users first. The row count awaited in the constructor
// must match the number generated for the reply. The library may call a benchmark function several
// times to settle its number of rounds, and each call loads again, outside the timed loop.
struct RrhhBenchScreen {
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<ComisionesService> service;
    std::unique_ptr<ComisionesScreen> screen;
    RrhhBenchScreen() {
        backend.start();
        backend.setApiPrefix(QString());
        backend.onJson("GET", "/movimientos-comisiones", {{"data", rrhhBenchComisiones(20000)}});
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<ComisionesService>(*http);
        screen = std::make_unique<ComisionesScreen>(*service, std::nullopt);
        screen->resize(1280, 720);
        screen->show();
        while (screen->model()->rowCount() != 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

// Shared by both commission benchmarks to keep them comparable. The texts aim at different parts
// of a row: "maría demo" spans first and last name, and "03/2025" is the month in which all
// generated dates fall.
const QStringList kRrhhBenchKeys = {"m", "ma", "mar", "maría demo", "producto 12", "#10", "03/2025", ""};

void BM_ComisionesKeystroke20000(benchmark::State& state) {
    RrhhBenchScreen b;
    int k = 0;
    for (auto _ : state) {
        b.screen->searchField()->setText(kRrhhBenchKeys[k++ % kRrhhBenchKeys.size()]);
        // Reads the label without rendering anything, so this figure leaves out the table's
        // painting.
        benchmark::DoNotOptimize(b.screen->totalLabel()->text());
    }
    state.counters["rows"] = 20000;
}
BENCHMARK(BM_ComisionesKeystroke20000)->Unit(benchmark::kMillisecond);

void BM_ComisionesKeystrokePaint20000(benchmark::State& state) {
    RrhhBenchScreen b;
    int k = 0;
    for (auto _ : state) {
        b.screen->searchField()->setText(kRrhhBenchKeys[k++ % kRrhhBenchKeys.size()]);
        // Renders only the viewport, which is the visible part of the table, not 20,000 rows.
        benchmark::DoNotOptimize(b.screen->view()->table()->viewport()->grab());
    }
    state.counters["rows"] = 20000;
}
BENCHMARK(BM_ComisionesKeystrokePaint20000)->Unit(benchmark::kMillisecond);

Json rrhhBenchAsistencias(int n) {
    Json rows = Json::array();
    const char* nombres[] = {"María López", "Carlos Mejía", "Ana Rodríguez", "José", "Lucía"};
    const char* estados[] = {"presente", "ausente", "permiso", "vacaciones"};
    for (int i = 1; i <= n; ++i) {
        // Room for the ten characters of a date such as 2024-02-14 (row 13) and the closing null.
        // Days stop at 28, so the date exists in every month.
        char fecha[11];
        std::snprintf(fecha, sizeof fecha, "2024-%02d-%02d", 1 + i % 12, 1 + i % 28);
        // Every ninth row has a null entry time. In the others the minutes run from 10 to 59 and
        // so need no padding: row 1 gets 08:11:00. Five employees against four states means that
        // each employee occurs with each state within 20 rows.
        Json r = {{"id", i},
                  {"empleado_id", 5 + i % 5},
                  {"empleado", {{"id", 5 + i % 5}, {"nombre", nombres[i % 5]}}},
                  {"fecha", fecha},
                  {"hora_entrada", i % 9 ? Json("08:" + std::to_string(10 + i % 50) + ":00") : Json()},
                  {"hora_salida", "17:00"},
                  {"estado", estados[i % 4]}};
        rows.push_back(r);
    }
    return rows;
}

struct RrhhBenchAsistenciasScreen {
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<AsistenciasService> service;
    // Declared above the screen, which is given this object, so it outlives the screen. Its keys
    // are set before the screen is built.
    FakeSession session;
    std::unique_ptr<AsistenciasScreen> screen;
    RrhhBenchAsistenciasScreen() {
        backend.start();
        backend.setApiPrefix(QString());
        backend.onJson("GET", "/asistencias", {{"data", rrhhBenchAsistencias(10000)}});
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<AsistenciasService>(*http);
        session.keys = {QStringLiteral("asistencias.ver"), QStringLiteral("asistencias.editar"),
                        QStringLiteral("asistencias.eliminar")};
        screen = std::make_unique<AsistenciasScreen>(*service, session, std::nullopt);
        screen->resize(1280, 720);
        screen->show();
        while (screen->model()->rowCount() != 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

// All generated dates lie in 2024, so "/2024" is a text common to the whole list, while "05/2024"
// fits one month in twelve.
const QStringList kRrhhBenchAsistenciaKeys = {"m", "ma", "mar", "05/2024", "/2024", "presente", "ausente", ""};

void BM_AsistenciasKeystroke10000(benchmark::State& state) {
    RrhhBenchAsistenciasScreen b;
    int k = 0;
    for (auto _ : state) {
        b.screen->searchField()->setText(kRrhhBenchAsistenciaKeys[k++ % kRrhhBenchAsistenciaKeys.size()]);
        // Takes the row count as the result of the filter, again with no painting.
        benchmark::DoNotOptimize(b.screen->model()->rowCount());
    }
    state.counters["rows"] = 10000;
}
BENCHMARK(BM_AsistenciasKeystroke10000)->Unit(benchmark::kMillisecond);

void BM_AsistenciasKeystrokePaint10000(benchmark::State& state) {
    RrhhBenchAsistenciasScreen b;
    int k = 0;
    for (auto _ : state) {
        b.screen->searchField()->setText(kRrhhBenchAsistenciaKeys[k++ % kRrhhBenchAsistenciaKeys.size()]);
        benchmark::DoNotOptimize(b.screen->view()->table()->viewport()->grab());
    }
    state.counters["rows"] = 10000;
}
BENCHMARK(BM_AsistenciasKeystrokePaint10000)->Unit(benchmark::kMillisecond);

}  // namespace
