// The role editor with a catalogue of 2,000 permissions: a keystroke in its permission
// search refilters the one list model and repaints the list; a tick changes one row.
#include <QApplication>
#include <QLineEdit>
#include <QListView>

#include <benchmark/benchmark.h>

#include "core/http_client.h"
#include "screens/roles/rol_form_screens.h"
#include "services/roles_permisos_service.h"
#include "support/backend/fake_backend.h"

namespace {

// Opens the editor of role 1 against a fake backend and times work on its permission list. The
// constructor registers the replies, then builds client, service and screen, and returns only when
// the screen has stopped loading, so the benchmarks start with a filled list. Each member uses the
// ones above it, and destruction in reverse order takes the screen away first; keep that order.
struct RolesBenchEditor {
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<RolesPermisosService> service;
    std::unique_ptr<EditarRolScreen> screen;

    RolesBenchEditor() {
        // The remainder spreads the names over 200 modules of ten permissions: module 1 holds
        // accion1, accion201 and so on up to accion1801.
        Json permisos = Json::array();
        for (int i = 1; i <= 2000; ++i)
            permisos.push_back({{"id", i},
                                {"nombre", "modulo" + std::to_string(i % 200) + ".accion" + std::to_string(i)},
                                {"descripcion", "Permiso número " + std::to_string(i)}});
        backend.start();
        backend.setApiPrefix(QString());
        backend.onJson("GET", "/rol-permisos/permisos", permisos);
        backend.onJson("GET", "/rol-permisos/roles/1",
                       {{"rol", {{"id", 1}, {"nombre", "Admin"}}},
                        {"permisos", Json::array({{{"id", 3}, {"nombre", "x"}}})},
                        {"usuarios", Json::array()}});
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<RolesPermisosService>(*http);
        screen = std::make_unique<EditarRolScreen>(*service, 1);
        screen->resize(1280, 720);
        screen->show();
        while (screen->loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

void BM_RolPermisosKeystroke2000(benchmark::State& state) {
    RolesBenchEditor bench;
    // The texts select very different amounts: "modulo12" begins 110 names (modules 12 and 120 to
    // 129), while "número 1" occurs in 1,111 descriptions (1, 10 to 19, 100 to 199 and 1000 to
    // 1999).
    const QStringList keys = {"m", "mo", "modulo1", "modulo12", "número 1", ""};
    int k = 0;
    for (auto _ : state) {
        bench.screen->permisoSearch()->setText(keys[k++ % keys.size()]);
        benchmark::DoNotOptimize(bench.screen->permisosList()->viewport()->grab());
    }
    state.counters["permisos"] = 2000;
}
BENCHMARK(BM_RolPermisosKeystroke2000)->Unit(benchmark::kMillisecond);

void BM_RolPermisosTick2000(benchmark::State& state) {
    RolesBenchEditor bench;
    PermisosCheckModel* model = bench.screen->permisos();
    int row = 0;
    for (auto _ : state) {
        // Stays within the first 40 rows, so a second pass turns back what the first one changed.
        const QModelIndex index = model->index(row++ % 40);
        // Reads the present state and sets the opposite, so a round never asks for the state the
        // row already has.
        const bool on = model->data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
        model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        benchmark::DoNotOptimize(bench.screen->permisosList()->viewport()->grab());
    }
    state.counters["ticked"] = static_cast<double>(model->ticked().size());
}
BENCHMARK(BM_RolPermisosTick2000)->Unit(benchmark::kMillisecond);

}  // namespace
