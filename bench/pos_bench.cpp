// The point of sale with what users feel: one line added to a taxed cart of 200 lines,
// a catalogue of 10,000 products decoded and shown, one keystroke of the search, and a
// 13-character bar code typed key by key as a scanner sends it.
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "models/productos_model.h"
#include "screens/ventas/pos/catalogo_grid.h"
#include "screens/ventas/pos/catalogo_panel.h"
#include "screens/ventas/pos/pos_clientes.h"
#include "screens/ventas/pos/pos_screen.h"
#include "services/clientes_service.h"
#include "services/combos_service.h"
#include "services/productos_service.h"
#include "services/ventas_service.h"
#include "support/backend/fake_backend.h"
#include "support/wait_task.h"

namespace {

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

// Products have ids 1 to n and differ by simple cycles, so any row can be worked out from its
// number. Product 7 is the first "café"; the six before it are "maíz". Stock is i % 40, so product
// 40 has none, and every third product has sin_limite set.
Json posBenchCatalogo(int n) {
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i) {
        char code[16];
        // "750" and ten padded digits make 13 characters, which fit in the 16 bytes with the
        // closing null. Product 4321 gets 7500000004321, the code typed in the scan benchmark.
        std::snprintf(code, sizeof code, "750%010d", i);
        rows.push_back({{"id", i},
                        {"nombre", "Producto " + std::to_string(i) + (i % 7 == 0 ? " café" : " maíz")},
                        {"codigo_barra", code},
                        {"precio", 10.0 + i % 90},
                        {"precio_mayorista", 9.0 + i % 80},
                        {"existencias", double(i % 40)},
                        {"sin_limite", i % 3 == 0},
                        {"categoria_id", 1 + i % 12},
                        {"categorias", {{"id", 1 + i % 12}, {"nombre", "Categoría " + std::to_string(1 + i % 12)}}},
                        {"impuestos", {{"id", 1}, {"nombre", "ISV 15%"}, {"porcentaje", 15.0}, {"activo", true}}}});
    }
    return rows;
}

// The 10,000 products are made and serialised on the first call only; later benchmarks reuse the
// same text.
const std::string& posBenchBytes() {
    static const std::string bytes = Json{{"productos", posBenchCatalogo(10000)}}.dump();
    return bytes;
}

// A signed-in administrator and the sale screen over a loopback backend with the catalogue.
struct PosBenchScreen {
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<ProductosService> productos;
    std::unique_ptr<ClientesService> clientes;
    std::unique_ptr<VentasService> ventas;
    std::unique_ptr<CombosService> combos;
    // Declared last and so destroyed first, while the services and the session it was given by
    // reference still exist. The backend, declared first, goes last.
    std::unique_ptr<PosScreen> screen;

    // The order matters: the backend must be started before its address is read, the secret store
    // replaced before the AuthService is made, and the login replies registered before the
    // sign-in.
    explicit PosBenchScreen(const std::string& catalogo) {
        backend.start();
        backend.setApiPrefix(QString());
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        backend.onJson("POST", "/login",
                       {{"token", "t"},
                        {"user", {{"id", 1}, {"nombre", "A"}, {"roles", Json::array({{{"nombre", "Admin"}, {"permisos", Json::array()}}})}}}});
        backend.onJson("GET", "/auth/context", Json::object());
        // The text is captured by value because the argument may be a temporary, as in
        // posBenchAddLine, while the handler answers requests long after the constructor returns.
        backend.on("GET", "/productos/productosPOS", [catalogo](const RecordedRequest&) {
            FakeResponse r;
            r.body = QByteArray::fromStdString(catalogo);
            return r;
        });
        backend.onJson("GET", "/clientes/clientesPOS", {{"clientes", Json::array()}});
        backend.onJson("GET", "/mesas", {{"data", Json::array()}});
        backend.onJson("GET", "/empresa", {{"data", {{"actividad_economica", "Comercio"}}}});
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        // Waits for the sign-in to end, so open() builds the screen with a session already in
        // place.
        vok::test::wait(auth->login(QStringLiteral("a"), QStringLiteral("x")));
        http = std::make_unique<HttpClient>(backend.baseUrl());
        productos = std::make_unique<ProductosService>(*http);
        clientes = std::make_unique<ClientesService>(*http);
        ventas = std::make_unique<VentasService>(*http);
        combos = std::make_unique<CombosService>(*http);
    }
    void open() {
        screen = std::make_unique<PosScreen>(*productos, *clientes, *ventas, *combos, *auth, std::nullopt, std::nullopt);
        screen->resize(1280, 720);
        screen->show();
        int applied = 0;
        QObject::connect(screen.get(), &PosScreen::loadApplied, screen.get(), [&applied] { ++applied; });
        // The loads advance only while events are handled, which qWait does. It stops at six
        // loadApplied signals or after 500 turns of 10 ms, about five seconds, and carries on in
        // either case.
        for (int i = 0; i < 500 && applied < 6; ++i) QTest::qWait(10);
        QCoreApplication::processEvents();
    }
};

// One line added to a cart of 200 taxed lines: the totals worked out and both panels
// updated, painted as the next frame.
void posBenchAddLine(benchmark::State& state, bool paint) {
    // 400 products: the first 200 fill the cart, the other 200 take turns as the added line.
    PosBenchScreen s(Json{{"productos", posBenchCatalogo(400)}}.dump());
    s.open();
    s.screen->setTipoDocumento(QStringLiteral("Factura"));
    // A copy of the list, so the indexes below do not depend on what the screen does to its state.
    const auto productos = s.screen->state().productos;
    for (int i = 0; i < 200; ++i) s.screen->addToCart(productos[size_t(i)]);
    // Updates left pending by the 200 additions are handled here, not in the first timed
    // iteration.
    QCoreApplication::processEvents();
    int next = 200;
    for (auto _ : state) {
        s.screen->addToCart(productos[size_t(next)]);
        // Without paint, only the work addToCart does before returning is timed; whatever it posts
        // for later runs in the paused part.
        if (paint) benchmark::DoNotOptimize(s.screen->grab());
        // Taking the line off again and handling the pending events are kept off the clock.
        state.PauseTiming();
        s.screen->remove(200);
        QCoreApplication::processEvents();
        // Runs from 200 to 399 and back to 200, so next stays inside the 400 products and off
        // those already in the cart.
        next = next == 399 ? 200 : next + 1;
        state.ResumeTiming();
    }
    state.counters["lines"] = 201;
}
void BM_PosAddLineTo200TaxedLines(benchmark::State& state) { posBenchAddLine(state, true); }
BENCHMARK(BM_PosAddLineTo200TaxedLines)->Unit(benchmark::kMillisecond);
// The same without painting: the totals and the panels' update alone.
void BM_PosAddLineTo200TaxedLinesUpdateOnly(benchmark::State& state) { posBenchAddLine(state, false); }
BENCHMARK(BM_PosAddLineTo200TaxedLinesUpdateOnly)->Unit(benchmark::kMillisecond);

// The catalogue reply of 10,000 products decoded into records and the grid filled and
// painted (the screen's own path without the network).
void BM_PosDecodeAndFillGrid10000(benchmark::State& state) {
    CatalogoPanel panel(nullptr);
    panel.resize(640, 680);
    panel.setAnchoVentana(1280);  // four columns
    panel.show();
    // Kept outside the loop for the counter at the end. From the second iteration on, the time
    // also includes freeing the previous list when the new one is moved in.
    PosState st;
    for (auto _ : state) {
        // Parsed afresh each time, since the parse is part of what is measured.
        const Json reply = Json::parse(posBenchBytes());
        std::vector<productos_model::Producto> productos;
        // Room for all the records at once, so the vector never moves them while it grows.
        productos.reserve(reply["productos"].size());
        for (const Json& e : reply["productos"]) productos.push_back(productos_model::Producto::fromJson(e));
        st.productos = std::move(productos);
        panel.mostrar(st, true, false);
        benchmark::DoNotOptimize(panel.grab());
    }
    state.counters["products"] = double(st.productos.size());
}
BENCHMARK(BM_PosDecodeAndFillGrid10000)->Unit(benchmark::kMillisecond);

// One keystroke in the search over 10,000 products: filtered, the grid refilled and painted.
void BM_PosKeystroke10000(benchmark::State& state) {
    PosBenchScreen s(posBenchBytes());
    s.open();
    QLineEdit* search = s.screen->catalogo()->searchField();
    bool longer = false;
    for (auto _ : state) {
        // The two texts alternate because QLineEdit does not signal a change when it is given the
        // text it already has; a repeated "caf" would filter nothing.
        search->setText(longer ? QStringLiteral("caf") : QStringLiteral("ca"));
        longer = !longer;
        benchmark::DoNotOptimize(s.screen->catalogo()->grid()->viewport()->grab());
    }
    state.counters["products"] = double(s.screen->state().productos.size());
}
BENCHMARK(BM_PosKeystroke10000)->Unit(benchmark::kMillisecond);

// A 13-digit bar code typed key by key, every key filtering at once, then Enter.
void BM_PosScan13Keys10000(benchmark::State& state) {
    PosBenchScreen s(posBenchBytes());
    s.open();
    QLineEdit* search = s.screen->catalogo()->searchField();
    for (auto _ : state) {
        // With the old text selected, the first key replaces it. Otherwise a code still in the
        // field would grow to 26 characters on the next scan.
        search->selectAll();
        // The code of product 4321 in the catalogue above.
        QTest::keyClicks(search, QStringLiteral("7500000004321"));
        QTest::keyClick(search, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The rows in the grid once the last scan and its Enter have been handled.
    state.counters["shown"] = double(s.screen->catalogo()->grid()->model()->rowCount());
}
BENCHMARK(BM_PosScan13Keys10000)->Unit(benchmark::kMillisecond);

// One keystroke in "Seleccionar cliente" over 5,000 customers: the list filtered, the
// view updated and its visible rows painted.
void BM_PosClienteKeystroke5000(benchmark::State& state) {
    std::vector<clientes_model::Cliente> clientes;
    for (int i = 1; i <= 5000; ++i) {
        clientes_model::Cliente c;
        c.id = i;
        // Every fifth customer is a Pérez, 1,000 of the 5,000; the rest are López.
        c.nombre = QStringLiteral("Cliente %1 %2").arg(i).arg(i % 5 == 0 ? QStringLiteral("Pérez") : QStringLiteral("López"));
        // Only every third customer has an rtn: "0801" and ten padded digits, so customer 3 gets
        // 08010000000003.
        if (i % 3 == 0) c.rtn = QStringLiteral("0801%1").arg(i, 10, 10, QLatin1Char('0'));
        c.telefono = QStringLiteral("9%1").arg(i, 7, 10, QLatin1Char('0'));
        clientes.push_back(c);
    }
    QWidget screen;
    screen.resize(1280, 720);
    screen.show();
    // The dialog has the window as its parent though both live on the stack. Declared after it,
    // the dialog is destroyed first and leaves its parent's children; in the other order the
    // window would delete it too.
    ClienteBusquedaDialog dialog(ClienteBusquedaConfig(), pos_clientes::filas(clientes), &screen);
    dialog.show();
    QCoreApplication::processEvents();
    bool longer = false;
    for (auto _ : state) {
        // Alternates for the same reason as the product search: the same text twice would signal
        // no change.
        dialog.searchField()->setText(longer ? QStringLiteral("pér") : QStringLiteral("pé"));
        longer = !longer;
        benchmark::DoNotOptimize(dialog.list()->viewport()->grab());
    }
    // The rows left by the last text typed, so the figure belongs to "pé" or "pér" depending on
    // whether the number of iterations was odd or even.
    state.counters["listed"] = double(dialog.model()->rowCount());
}
BENCHMARK(BM_PosClienteKeystroke5000)->Unit(benchmark::kMillisecond);

}  // namespace
