// The supplier register of 10,000 suppliers: the reply sorted by name, decoded into
// records and shown in the table up to its first paint, each step alone and the whole
// load through the fake backend; and the narrow layout, where only the cards in view
// are made (the counters say how many exist).
#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include "core/http_client.h"
#include "models/proveedores_model.h"
#include "router/fake_session.h"
#include "screens/proveedores/proveedores_screen.h"
#include "services/proveedores_service.h"
#include "support/backend/fake_backend.h"
#include "utils/name_sort.h"
#include "widgets/lazy_cards_list.h"
#include "widgets/record_card.h"
#include "widgets/table_cards_view.h"

namespace {

constexpr int kProveedores = 10000;

// Names in no order, some with a leading blank or an accented initial.
Json registroProveedores() {
    static const char* const categorias[] = {"Productos", "Servicios", "Logística", "Operativo", ""};
    Json list = Json::array();
    for (int i = 0; i < kProveedores; ++i) {
        const int k = (i * 7919) % kProveedores;
        std::string nombre = (k % 11 == 0 ? " Ángel " : k % 2 ? "Distribuidora " : "comercial ") + std::to_string(k);
        Json p = {{"id", i + 1}, {"nombre", nombre}, {"categoria", categorias[i % 5]},
                  {"rtn", "0801199" + std::to_string(100000 + k)}, {"telefono", "2232-" + std::to_string(1000 + k % 9000)}};
        if (i % 3) p["email"] = "ventas" + std::to_string(k) + "@proveedor.hn";
        if (i % 4 == 0) p["direccion"] = "Colonia Palmira, Tegucigalpa";
        list.push_back(std::move(p));
    }
    return list;
}

const Json& registro() {
    static const Json r = registroProveedores();
    return r;
}

struct ProveedoresBenchPage {
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> client;
    std::unique_ptr<ProveedoresService> service;
    FakeSession session;
    QWidget window;
    ProveedoresScreen* screen = nullptr;

    explicit ProveedoresBenchPage(int width) {
        backend.start();
        backend.onJson("GET", "/api/proveedores", registro());
        client = std::make_unique<HttpClient>(backend.baseUrl() + QStringLiteral("/api"));
        service = std::make_unique<ProveedoresService>(*client);
        session.keys = {"proveedores.ver", "proveedores.crear", "proveedores.editar"};
        window.resize(width, 720);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new ProveedoresScreen(*service, session);
        layout->addWidget(screen);
        window.show();
        waitLoaded();
    }
    void waitLoaded() {
        do QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        while (screen->state().loading || backend.requests().isEmpty());
    }
    void reload() {
        const qsizetype before = backend.requests().size();
        screen->actualizarButton()->click();
        while (backend.requests().size() == before || screen->state().loading)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

void BM_ProveedoresOrden10000(benchmark::State& state) {
    const Json& r = registro();
    for (auto _ : state) benchmark::DoNotOptimize(name_sort::sorted(r));
}
BENCHMARK(BM_ProveedoresOrden10000)->Unit(benchmark::kMillisecond);

void BM_ProveedoresDecodificar10000(benchmark::State& state) {
    const Json sorted = name_sort::sorted(registro());
    for (auto _ : state) {
        std::vector<proveedores_model::Proveedor> out;
        out.reserve(sorted.size());
        for (const Json& e : sorted) out.push_back(proveedores_model::Proveedor::fromMap(e));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ProveedoresDecodificar10000)->Unit(benchmark::kMillisecond);

// The reply in hand: sorted, decoded, put in the table's model and painted once.
void BM_ProveedoresTablaPrimerPintado10000(benchmark::State& state) {
    ProveedoresBenchPage page(1280);
    for (auto _ : state) {
        const Json sorted = name_sort::sorted(registro());
        page.screen->_aplicar(sorted);
        benchmark::DoNotOptimize(page.window.grab());
    }
    state.counters["rows"] = double(page.screen->state().proveedores.size());
}
BENCHMARK(BM_ProveedoresTablaPrimerPintado10000)->Unit(benchmark::kMillisecond);

// "Actualizar" to the painted table, with the HTTP round trip to the in-process fake
// backend (which writes the 10,000 suppliers on the same thread) and the JSON parse.
void BM_ProveedoresCargaCompleta10000(benchmark::State& state) {
    ProveedoresBenchPage page(1280);
    for (auto _ : state) {
        page.reload();
        benchmark::DoNotOptimize(page.window.grab());
    }
    state.counters["rows"] = double(page.screen->state().proveedores.size());
}
BENCHMARK(BM_ProveedoresCargaCompleta10000)->Unit(benchmark::kMillisecond);

// Below 800 px: the same list as cards, of which only those in view are made.
void BM_ProveedoresTarjetas10000(benchmark::State& state) {
    ProveedoresBenchPage page(700);
    size_t cards = 0;
    for (auto _ : state) {
        const Json sorted = name_sort::sorted(registro());
        page.screen->_aplicar(sorted);
        benchmark::DoNotOptimize(page.window.grab());
        cards = size_t(page.screen->cards().size());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.counters["rows"] = double(page.screen->view()->lazyCards()->rowCount());
    state.counters["cards"] = double(cards);
    state.counters["card_widgets"] = double(page.window.findChildren<RecordCard*>().size());
}
BENCHMARK(BM_ProveedoresTarjetas10000)->Unit(benchmark::kMillisecond);

// Scrolling the cards a screen at a time, painting each step.
void BM_ProveedoresTarjetasDesplazar(benchmark::State& state) {
    ProveedoresBenchPage page(700);
    LazyCardsList* list = page.screen->view()->lazyCards();
    int row = 0;
    for (auto _ : state) {
        row = (row + 7) % kProveedores;
        list->ensureRowVisible(row);
        benchmark::DoNotOptimize(page.window.grab());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.counters["card_widgets"] = double(page.window.findChildren<RecordCard*>().size());
}
BENCHMARK(BM_ProveedoresTarjetasDesplazar)->Unit(benchmark::kMillisecond);

}  // namespace
