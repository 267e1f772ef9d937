// The shell around a page: a page change as the router makes it (a new shell with its
// screen in place of the old one, laid out and painted at 1280 x 720), with how many
// times the shells built their drawer, which must stay 0 (`drawer_builds`): the drawer
// is built when it is first opened, not with every page. Then the drawer opened on a new
// shell (its one build) for comparison.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "services/empresa_actual.h"
#include "shell/layout_screen.h"
#include "support/backend/fake_backend.h"

namespace {

// The demo administrator with every key the drawer asks for, signed in against a
// loopback backend, the company record loaded.
struct ShellBenchSession {
    vok::test::FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    ShellBenchSession() {
        backend.start();
        ApiClient::setBaseUrl(backend.baseUrl());
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        Json permisos = Json::array();
        for (const char* k : {"ventas.crear", "ventas.ver", "productos.ver", "clientes.ver", "compras.ver", "reportes.ver",
                              "cajas.ver", "inventario.ver", "usuarios.ver", "roles.ver", "empleados.ver"})
            permisos.push_back({{"nombre", k}});
        const Json user = {{"id", 1}, {"nombre", "Administrador Demo"}, {"sucursal_id", 1},
                           {"roles", Json::array({{{"nombre", "Admin"}, {"permisos", permisos}}})}};
        backend.onJson("POST", "/login", {{"token", "tok"}, {"user", user}});
        backend.onJson("GET", "/auth/context", Json::object());
        backend.onJson("GET", "/api/empresa", {{"empresa", {{"nombre", "Comercial Demo"}, {"venta_rapida", true}}}});
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        QCoro::waitFor(auth->login(QStringLiteral("admin"), QStringLiteral("x")));
        EmpresaActual& empresa = EmpresaActual::of(*auth);
        empresa.ensureLoaded();
        while (!empresa.empresa()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

// The window the pages take turns in, shown off screen.
struct ShellBenchWindow {
    QWidget window;
    QVBoxLayout* layout;
    QPointer<LayoutScreen> shell;
    ShellBenchWindow() : layout(new QVBoxLayout(&window)) {
        window.resize(1280, 720);
        layout->setContentsMargins(0, 0, 0, 0);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
    }
    // The router's page change: the new shell replaces the old one.
    LayoutScreen* show(AuthService& auth, const QString& location) {
        auto* next = new LayoutScreen(auth, new QLabel(QStringLiteral("Contenido")), location, &window);
        if (shell) {
            layout->replaceWidget(shell, next);
            delete shell;
        } else {
            layout->addWidget(next);
        }
        shell = next;
        layout->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return next;
    }
};

void BM_ShellPageChange(benchmark::State& state) {
    ShellBenchSession session;
    ShellBenchWindow window;
    const QStringList pages = {QStringLiteral("/productos"), QStringLiteral("/ventas"), QStringLiteral("/clientes")};
    int turn = 0;
    long builds = 0;
    for (auto _ : state) {
        LayoutScreen* shell = window.show(*session.auth, pages[turn++ % pages.size()]);
        benchmark::DoNotOptimize(window.window.grab());
        builds += shell->drawerBuilds();
    }
    state.counters["drawer_builds"] = double(builds);
}
BENCHMARK(BM_ShellPageChange)->Unit(benchmark::kMillisecond);

void BM_ShellDrawerFirstOpen(benchmark::State& state) {
    ShellBenchSession session;
    ShellBenchWindow window;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LayoutScreen* shell = window.show(*session.auth, turn++ % 2 ? QStringLiteral("/productos") : QStringLiteral("/ventas"));
        state.ResumeTiming();
        shell->openDrawer(false);
        benchmark::DoNotOptimize(window.window.grab());
    }
}
BENCHMARK(BM_ShellDrawerFirstOpen)->Unit(benchmark::kMillisecond);

}  // namespace
