// The administrator's home page built and laid out at 1280 x 720 (the hero with its
// context panel, the five quick actions, the cash card), and the same page painted. Both
// should stay well under 50 ms: the start-up's loads run only after the first frame, so
// none of them delays it. Also the dashboard drawn after a load: a 366-point sales series,
// the income pie and both 10-row rankings, laid out and painted (well under 100 ms).
#include <QApplication>
#include <QDate>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "screens/inicio/inicio_dashboard.h"
#include "screens/inicio/inicio_screen.h"
#include "support/backend/fake_backend.h"

namespace {

struct InicioBenchSession {
    vok::test::FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    InicioBenchSession() {
        backend.start();
        ApiClient::setBaseUrl(backend.baseUrl());
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        Json permisos = Json::array();
        for (const char* k : {"ventas.crear", "productos.ver", "cocina.ver", "cajas.flujo.abrir"})
            permisos.push_back({{"nombre", k}});
        const Json user = {{"id", 1}, {"nombre", "Administrador Demo"}, {"sucursal_id", 1},
                           {"roles", Json::array({{{"nombre", "Admin"}, {"permisos", permisos}}})}};
        backend.onJson("POST", "/login", {{"token", "tok"}, {"user", user}});
        backend.onJson("GET", "/auth/context", Json::object());
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        QCoro::waitFor(auth->login(QStringLiteral("admin"), QStringLiteral("x")));
    }
};

// The page in a 1280 x 720 window, shown (off screen).
struct InicioBenchPage {
    QWidget window;
    InicioScreen* screen;
    explicit InicioBenchPage(AuthService& auth) : screen(new InicioScreen(auth)) {
        window.resize(1280, 720);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        layout->activate();
    }
};

void BM_InicioAdministradorLaidOut(benchmark::State& state) {
    InicioBenchSession session;
    for (auto _ : state) {
        InicioBenchPage page(*session.auth);
        benchmark::DoNotOptimize(page.screen->column()->sizeHint());
    }
}
BENCHMARK(BM_InicioAdministradorLaidOut)->Unit(benchmark::kMillisecond);

void BM_InicioAdministradorPainted(benchmark::State& state) {
    InicioBenchSession session;
    for (auto _ : state) {
        InicioBenchPage page(*session.auth);
        benchmark::DoNotOptimize(page.window.grab());
    }
}
BENCHMARK(BM_InicioAdministradorPainted)->Unit(benchmark::kMillisecond);

Json inicioBenchResumen() {
    Json serie = Json::array();
    const QDate start(2024, 1, 1);
    for (int i = 0; i < 366; ++i)
        serie.push_back({{"fecha", start.addDays(i).toString(Qt::ISODate).toStdString()}, {"total", 1000 + (i * 37) % 900}});
    Json clientes = Json::array();
    Json productos = Json::array();
    for (int i = 0; i < 10; ++i) {
        clientes.push_back({{"cliente", "Cliente " + std::to_string(i)}, {"total", 5000 - i * 100}, {"cantidad", 20 - i}});
        productos.push_back({{"producto", "Producto " + std::to_string(i)}, {"total", 3000 - i * 50}, {"cantidad", 12.5}});
    }
    return {{"ventas", {{"series", serie}}}, {"finanzas", {{"ingresos", 50000}, {"egresos", 21000}}},
            {"top_clientes", clientes}, {"top_productos", productos}};
}

void BM_InicioDashboardDrawn(benchmark::State& state) {
    const dashboard_model::DashboardResumen resumen = dashboard_model::DashboardResumen::fromMap(inicioBenchResumen());
    int revision = 0;
    QWidget window;
    window.resize(1180, 900);
    auto* layout = new QVBoxLayout(&window);
    auto* body = new InicioDashboardBody(&window);
    layout->addWidget(body);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    for (auto _ : state) {
        body->mostrar(++revision, &resumen, false, std::nullopt, false, 19);
        layout->activate();
        benchmark::DoNotOptimize(window.grab());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_InicioDashboardDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
