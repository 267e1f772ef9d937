// How long a bare-list reply of 5,000 customers takes to show: decoded and laid into the
// table, and into the painted cards (a list view with a delegate, no widget per card),
// alone and through the list screen against a loopback backend.
#include <QApplication>
#include <QListView>
#include <QMenu>  // row_actions_delegate.h keeps a QPointer<QMenu>
#include <QEventLoop>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include "core/http_client.h"
#include "core/session_view.h"
#include "screens/clientes/clientes_formato.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/clientes/clientes_table_model.h"
#include "services/clientes_service.h"
#include "support/backend/fake_backend.h"

namespace {

// Rows in the reply, also reported as the counter of the two benchmarks that work without the
// screen.
constexpr int kClientesRows = 5000;

// The reply is built and serialized on the first call and kept, so later calls hand out the same
// bytes at no cost.
const std::string& clientesBytes() {
    static const std::string bytes = [] {
        Json rows = Json::array();
        // Index 1000 gives id 1001, dni "0801-1990-11000", phone "9988-2000", type "Persona" and a
        // balance of "100.50" (1000 % 900), sent as text.
        for (int i = 0; i < kClientesRows; ++i)
            rows.push_back({{"id", i + 1},
                            {"nombre", "Cliente " + std::to_string(i)},
                            {"dni", "0801-1990-" + std::to_string(10000 + i)},
                            {"tipo_dni", "DNI"},
                            {"email", "cliente" + std::to_string(i) + "@correo.hn"},
                            {"telefono", "9988-" + std::to_string(1000 + i % 9000)},
                            {"tipo_cliente", i % 3 ? "Persona" : "Empresa"},
                            {"puntos", i % 500},
                            {"saldo", std::to_string(i % 900) + ".50"},
                            {"direccion_predeterminada", {{"direccion", "Col. Palmira"}, {"ciudad", {{"id", 80}, {"name", "Tegucigalpa"}}}}}});
        return rows.dump();
    }();
    return bytes;
}

// Runs `start` and the event loop until the screen says its load ended.
template <class Start>
void untilLoaded(ClientesScreen* screen, Start start) {
    QEventLoop loop;
    // A quit that arrives before exec() is forgotten, so `start` must only begin the load and let
    // it end from the event loop.
    QObject::connect(screen, &ClientesScreen::loaded, &loop, &QEventLoop::quit);
    // Ends the wait after ten seconds if the signal does not come. The loop is the timer's
    // context, so a timer still pending when this function returns cannot fire on a dead loop. The
    // caller is not told which of the two ended the wait.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    start();
    loop.exec();
}

// A session that grants every permission asked for, so the screen is measured as a fully allowed
// user sees it, though not as the master tenant's administrator.
struct AllKeys : SessionView {
    bool hasToken() const override { return true; }
    bool hasPermission(const QString&) const override { return true; }
    bool hasRole() const override { return true; }
    bool isMasterTenantAdmin() const override { return false; }
};

void BM_ClientesTabla(benchmark::State& state) {
    ClientesTableModel model([](const QString&) { return true; });
    QTableView view;
    view.setModel(&model);
    view.resize(1280, 620);
    view.show();
    for (auto _ : state) {
        // Parsed anew in every pass: decoding is part of what is measured, and the rows are moved
        // into the model, so the last page cannot be used again.
        const Json reply = Json::parse(clientesBytes());
        record_replies::PageState page = clientes::leerPagina(reply, 1);
        model.setRows(std::move(page.rows));
        // grab() paints at once into a pixmap, so the frame is counted without waiting for a paint
        // event.
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
    state.counters["rows"] = kClientesRows;
}
BENCHMARK(BM_ClientesTabla)->Unit(benchmark::kMillisecond);

void BM_ClientesTarjetas(benchmark::State& state) {
    ClientesTableModel model([](const QString&) { return true; });
    QListView view;
    view.setModel(&model);
    view.setResizeMode(QListView::Adjust);
    // Lets Qt take one item's size for all of them instead of asking for the size of 5,000 items;
    // it holds only while every card has the same height.
    view.setUniformItemSizes(true);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    new ClienteCardDelegate(model, &view);
    view.resize(700, 620);
    view.show();
    for (auto _ : state) {
        const Json reply = Json::parse(clientesBytes());
        record_replies::PageState page = clientes::leerPagina(reply, 1);
        model.setRows(std::move(page.rows));
        // Only the cards inside the 700 x 620 view are painted, while the model holds all the
        // rows.
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
    state.counters["rows"] = kClientesRows;
}
BENCHMARK(BM_ClientesTarjetas)->Unit(benchmark::kMillisecond);

// The whole path at each width: request, reply, model, the page painted.
void BM_ClientesScreen(benchmark::State& state) {
    // Locals are destroyed from the last up, so the window takes the screen down before the
    // session, service, client and backend it was built on.
    vok::test::FakeBackend backend;
    backend.start();
    backend.setApiPrefix(QString());
    backend.on("GET", "/clientes", [](const vok::test::RecordedRequest&) {
        vok::test::FakeResponse r;
        // The body is ready-made text, so the backend does not serialize 5,000 rows again for each
        // request.
        r.body = QByteArray::fromStdString(clientesBytes());
        return r;
    });
    HttpClient http(backend.baseUrl());
    ClientesService service(http);
    AllKeys session;
    QWidget window;
    // The width is the benchmark's argument, 1280 or 700; the height stays at 720.
    window.resize(int(state.range(0)), 720);
    auto* layout = new QVBoxLayout(&window);
    ClientesScreen* screen = nullptr;
    screen = new ClientesScreen(service, session);
    layout->addWidget(screen);
    window.show();
    for (auto _ : state) {
        untilLoaded(screen, [screen] { screen->cargar(1); });
        benchmark::DoNotOptimize(screen->grab());
    }
    // Counted from the screen's own state, so the report shows what was loaded rather than what
    // was sent.
    state.counters["rows"] = double(screen->state().rows.size());
}
BENCHMARK(BM_ClientesScreen)->Arg(1280)->Arg(700)->Unit(benchmark::kMillisecond);

}  // namespace
