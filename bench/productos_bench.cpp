// How long the product list takes to decode and show one page of 5,000 products:
// the reply parsed, the table model filled and the visible rows painted, and the whole
// screen path against a loopback backend.
#include <QApplication>
#include <QTableView>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "bench_data.h"
#include "screens/productos/lista/productos_screen.h"
#include "screens/productos/lista/productos_table_model.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "support/backend/fake_backend.h"

namespace {

constexpr int kPageSize = 5000;

const std::string& pageBytes() {
    static const std::string bytes =
        Json{{"data", vok::bench::productos(kPageSize)},
             {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", kPageSize}}}}
            .dump();
    return bytes;
}

void BM_DecodeAndFillModel(benchmark::State& state) {
    QTableView view;
    view.resize(1280, 720);
    ProductosTableModel model;
    model.configure(false, true, [](const Json&) { return QList<RowAction>{}; },
                    [](const Json&) { return std::optional<RowAction>{}; });
    view.setModel(&model);
    view.show();
    for (auto _ : state) {
        Json reply = Json::parse(pageBytes());
        model.setRows(std::move(reply["data"]));
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
    state.counters["rows"] = kPageSize;
}
BENCHMARK(BM_DecodeAndFillModel)->Unit(benchmark::kMillisecond);

// The steps apart: parsing the reply, laying out the rows' texts, painting.
void BM_ParseReply(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(pageBytes()));
}
BENCHMARK(BM_ParseReply)->Unit(benchmark::kMillisecond);

void BM_FillModel(benchmark::State& state) {
    ProductosTableModel model;
    model.configure(false, true, [](const Json&) { return QList<RowAction>{}; },
                    [](const Json&) { return std::optional<RowAction>{}; });
    const Json rows = Json::parse(pageBytes())["data"];
    for (auto _ : state) model.setRows(rows);
}
BENCHMARK(BM_FillModel)->Unit(benchmark::kMillisecond);

// The list screen asking a loopback backend for the page: HTTP, decode, model, paint.
void BM_ProductosScreenPage(benchmark::State& state) {
    vok::test::FakeBackend backend;
    backend.start();
    backend.setApiPrefix(QString());
    SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    const Json user = {{"id", 1}, {"nombre", "Ana"},
                       {"roles", Json::array({{{"nombre", "Admin"}, {"permisos", Json::array({{{"nombre", "productos.ver"}}})}}})}};
    backend.onJson("POST", "/login", {{"token", "tok"}, {"user", user}});
    backend.onJson("GET", "/auth/context", Json::object());
    backend.onJson("GET", "/empresa", {{"empresa", Json::object()}});
    backend.onJson("GET", "/productos/foraneas", {{"sucursales", Json::array()}, {"categorias", Json::array()}});
    backend.on("GET", "/productos", [](const vok::test::RecordedRequest&) {
        vok::test::FakeResponse r;
        r.status = 200;
        r.body = QByteArray::fromStdString(pageBytes());
        return r;
    });
    AuthService auth(new HttpClient(backend.baseUrl()));
    QCoro::waitFor(auth.login(QStringLiteral("ana"), QStringLiteral("x")));

    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    auto* screen = new ProductosScreen(new HttpClient(backend.baseUrl()), auth, false);
    layout->addWidget(screen);
    window.show();
    QCoreApplication::processEvents();
    // How long the window's thread goes without turning its event loop (it cannot paint
    // meanwhile): the longest gap between the ticks of a 1 ms timer, over the whole load.
    QElapsedTimer sinceTick;
    double longestStallMs = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStallMs = std::max(longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    for (auto _ : state) {
        sinceTick.start();
        ticker.start();
        QCoro::waitFor(screen->obtenerProductos(1));
        benchmark::DoNotOptimize(screen->table()->viewport()->grab());
        // The stall that ends the load has no tick after it.
        longestStallMs = std::max(longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        ticker.stop();
    }
    state.counters["rows"] = double(screen->rows().size());
    state.counters["longest_stall_ms"] = longestStallMs;
}
BENCHMARK(BM_ProductosScreenPage)->Unit(benchmark::kMillisecond);

}  // namespace
