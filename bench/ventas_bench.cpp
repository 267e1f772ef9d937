// What a cashier waits for on the sales list and the kitchen board: a page of 2,000 sales
// read from a loopback backend and shown in the table, and a silent reload of 300 kitchen
// orders in a 1400 x 900 window, which makes only the cards in view.
#include <QApplication>
#include <QTableView>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "screens/ventas/cocina/cocina_grid.h"
#include "screens/ventas/cocina/cocina_screen.h"
#include "screens/ventas/lista/ventas_screen.h"
#include "services/ventas_service.h"
#include "support/backend/fake_backend.h"
#include "utils/alert_sound.h"

namespace {

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

// Stands in for the real alert, so that loading orders makes no noise during a run.
class SilentSound : public AlertSound {
public:
    void play() override {}
};

// Builds one page whose rows vary by id: multiples of 7 are "Pendiente", multiples of 5 are
// "Credito" with a balance of 12.5. Sale 35 is both, sale 1 neither.
QByteArray ventasPage(int n) {
    Json rows = Json::array();
    for (int id = 1; id <= n; ++id)
        rows.push_back({{"id", id},
                        {"numero_factura", "000-001-01-" + std::to_string(10000000 + id)},
                        {"estado", id % 7 ? "Pagada" : "Pendiente"},
                        {"total", 100.5 * id},
                        {"condicion_pago", id % 5 ? "Contado" : "Credito"},
                        {"saldo_pendiente", id % 5 ? 0.0 : 12.5},
                        {"cliente", {{"nombre", "Cliente " + std::to_string(id)}}},
                        {"sucursal", {{"nombre", "Centro"}}},
                        {"vendedor", {{"name", "Ana"}}},
                        {"updated_at", "2026-12-14T16:20:00Z"}});
    // last_page is 1 and total is n, so the metadata describes the whole list as this single page.
    return QByteArray::fromStdString(
        Json{{"data", rows}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", n}}}}.dump());
}

// Every third order is "Listo para Entrega", so 300 orders give 100 of those and 200 in "Orden".
// Customer names repeat every 20 ids: order 20 is "Mesa 0", order 21 "Mesa 1".
QByteArray kitchenOrders(int n) {
    Json list = Json::array();
    for (int id = 1; id <= n; ++id)
        list.push_back({{"id", id},
                        {"estado_cocina", id % 3 ? "Orden" : "Listo para Entrega"},
                        {"fecha", "2026-12-14T16:20:00Z"},
                        {"total", 250},
                        {"cliente", {{"nombre", "Mesa " + std::to_string(id % 20)}}},
                        {"detalles", Json::array({{{"producto", {{"nombre", "Baleada sencilla"}}}, {"cantidad", 2}},
                                                  {{"producto", {{"nombre", "Horchata"}}}, {"cantidad", 1}}})}});
    // The reply is the bare array, without the data and meta wrapper that the sales page has.
    return QByteArray::fromStdString(list.dump());
}

// The handler owns the body and gives each reply a copy of it. It must not move the body out,
// because the same path is requested again in each timed pass.
void answerWith(FakeBackend& backend, const QString& path, QByteArray body) {
    backend.on(QStringLiteral("GET"), path, [body = std::move(body)](const RecordedRequest&) {
        FakeResponse r;
        r.status = 200;
        r.body = body;
        return r;
    });
}

// Prepares the backend for a login as a user whose single role holds the given permissions. It
// must run before baseUrl() is read and before auth.login, which needs the /login answer
// registered here. count has to match the length of permisos, since the array arrives as a bare
// pointer.
void signIn(FakeBackend& backend, const char* permisos[], int count) {
    backend.start();
    backend.setApiPrefix(QString());
    SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    Json keys = Json::array();
    for (int i = 0; i < count; ++i) keys.push_back({{"nombre", permisos[i]}});
    const Json user = {{"id", 1}, {"nombre", "Ana"}, {"roles", Json::array({{{"nombre", "Admin"}, {"permisos", keys}}})}};
    backend.onJson("POST", "/login", {{"token", "tok"}, {"user", user}});
    backend.onJson("GET", "/auth/context", Json::object());
}

// Each pass asks for page 1 again and draws the window, so the time covers the request, the
// decoding of 2,000 rows and the painting. Sign-in and the first showing of the window stay
// outside the loop.
void BM_VentasScreenPage2000(benchmark::State& state) {
    FakeBackend backend;
    const char* keys[] = {"ventas.ver", "ventas.editar", "ventas.abonar", "ventas.anular", "ventas.eliminar"};
    signIn(backend, keys, 5);
    answerWith(backend, QStringLiteral("/ventas"), ventasPage(2000));
    backend.onJson("GET", "/gastos/sucursales", Json::array({{{"id", 4}, {"nombre", "Centro"}}}));
    backend.onJson("GET", "/ventas/vendedores", {{"vendedores", Json::array()}});
    AuthService auth(new HttpClient(backend.baseUrl()));
    // waitFor runs an event loop until the login task ends, so the screen below is built with the
    // session already settled.
    QCoro::waitFor(auth.login(QStringLiteral("ana"), QStringLiteral("x")));
    HttpClient http(backend.baseUrl());
    VentasService ventas(http);

    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    // The layout hands the screen to the window. As the window is declared after ventas and auth,
    // it is destroyed first, and the screen never outlives the references it was given.
    auto* screen = new VentasScreen(ventas, auth, QStringLiteral("Venta"), QStringLiteral("Ventas"),
                                    QStringLiteral("/ventas/pos"), QStringLiteral("/ventas/editar/"));
    layout->addWidget(screen);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QCoro::waitFor(screen->obtenerVentas(1));
        // grab() renders the window at once into a pixmap, which puts the painting inside the
        // measured time instead of leaving it to a later event.
        benchmark::DoNotOptimize(window.grab());
    }
    // Read from the screen rather than written as 2000, so a load that failed shows up in the
    // report as a different count.
    state.counters["rows"] = double(screen->state().rows.size());
}
BENCHMARK(BM_VentasScreenPage2000)->Unit(benchmark::kMillisecond);

// Measures the reload of a board that is already filled: the first load, with false, happens
// before the loop, and the timed ones pass true.
void BM_CocinaSilentReload300(benchmark::State& state) {
    FakeBackend backend;
    const char* keys[] = {"cocina.ver", "cocina.actualizar"};
    signIn(backend, keys, 2);
    answerWith(backend, QStringLiteral("/ventas/cocina"), kitchenOrders(300));
    AuthService auth(new HttpClient(backend.baseUrl()));
    QCoro::waitFor(auth.login(QStringLiteral("ana"), QStringLiteral("x")));
    HttpClient http(backend.baseUrl());
    VentasService ventas(http);
    // Declared before the window, because the screen keeps being handed this address and is
    // destroyed along with the window.
    SilentSound sound;

    QWidget window;
    window.resize(1400, 900);
    auto* layout = new QVBoxLayout(&window);
    // A period far beyond the run: only the loads below happen.
    auto* screen = new CocinaScreen(ventas, auth, nullptr, &sound, 3600 * 1000);
    layout->addWidget(screen);
    window.show();
    QCoro::waitFor(screen->cargarOrdenes(false));
    for (auto _ : state) {
        QCoro::waitFor(screen->cargarOrdenes(true));
        benchmark::DoNotOptimize(window.grab());
    }
    state.counters["orders"] = double(screen->state().ordenes.size());
    // Reported beside orders to show how many of the 300 have a card in view; a figure close to
    // 300 would mean the board no longer limits itself to the visible part.
    state.counters["cards_built"] = double(screen->grid()->visibleCards().size());
}
BENCHMARK(BM_CocinaSilentReload300)->Unit(benchmark::kMillisecond);

}  // namespace
