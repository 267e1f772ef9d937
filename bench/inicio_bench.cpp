// The administrator's home page built and laid out at 1280 x 720 (the hero with its
// context panel, the five quick actions, the cash card), and the same page painted. Both
// should stay well under 50 ms: the start-up's loads run only after the first frame, so
// none of them delays it.
#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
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

}  // namespace
