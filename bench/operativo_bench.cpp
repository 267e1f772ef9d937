// A page of 2,000 operational items: the list reply decoded by the client and shown in
// the operational inventory's table, against a loopback backend.
#include <QApplication>
#include <QTableView>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "core/session_view.h"
#include "screens/insumos/inventario_operativo_screen.h"
#include "services/inventario_operativo_service.h"
#include "support/backend/fake_backend.h"
#include "widgets/table_cards_view.h"

namespace {

// The number of rows made and the total stated in the reply's meta; the two must agree.
constexpr int kItems = 2000;

// Every key allowed.
class BenchSession : public SessionView {
public:
    bool hasToken() const override { return true; }
    bool hasPermission(const QString&) const override { return true; }
    bool hasRole() const override { return true; }
    // The only question this session answers with no.
    bool isMasterTenantAdmin() const override { return false; }
};

// Quantities cycle from 0 to 6 against a minimum of 3, and alerta_activa is set exactly when the
// quantity is below it: 0, 1 and 2 alert, 3 to 6 do not. That makes 858 alerts in 2,000 items.
QByteArray benchItems() {
    Json rows = Json::array();
    for (int i = 0; i < kItems; ++i)
        rows.push_back({{"id", i + 1}, {"nombre", "Item " + std::to_string(i + 1)}, {"presentacion", "Caja"},
                        {"cantidad_actual", i % 7}, {"stock_minimo", 3}, {"alerta_activa", i % 7 < 3},
                        {"categoria", {{"nombre", "Limpieza"}}}, {"proveedor", {{"nombre", "Distribuidora"}}},
                        {"sucursal", {{"nombre", "Casa Matriz"}}}});
    // Page 1 of 1 holds all the items, so one request brings the whole list.
    const Json reply = {{"data", rows}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", kItems}}}};
    return QByteArray::fromStdString(reply.dump());
}

void BM_InventarioOperativo2000(benchmark::State& state) {
    vok::test::FakeBackend backend;
    backend.start();
    // Made before the loop, so building and writing the JSON is not timed.
    const QByteArray body = benchItems();
    backend.on("GET", "/api/inventario-operativo", [body](const vok::test::RecordedRequest&) {
        vok::test::FakeResponse r;
        r.body = body;
        return r;
    });
    HttpClient client(backend.baseUrl() + QStringLiteral("/api"));
    InventarioOperativoService service(client);
    // Declared before the window, which owns the screen through its layout, so the screen is
    // destroyed before the session, service and client it was built on.
    BenchSession session;
    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    auto* screen = new InventarioOperativoScreen(service, session);
    layout->addWidget(screen);
    window.show();
    // Handles the events left by show() before the clock starts.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QCoro::waitFor(screen->_load(1));
        benchmark::DoNotOptimize(screen->view()->table()->viewport()->grab());
    }
    // Counted from the screen's state after the last load, not taken from kItems.
    state.counters["rows"] = double(screen->state().rows.size());
}
BENCHMARK(BM_InventarioOperativo2000)->Unit(benchmark::kMillisecond);

}  // namespace
