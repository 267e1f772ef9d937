#include "core/auth_service.h"
#include "core/update_run.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/inicio/inicio_screen.h"
#include "screens/login/login_screen.h"
#include "services/update_service.h"

using namespace route;

namespace {

// The start-up's question, asked through a service of its own that ends with the answer:
// once per run of the program, and not while an update runs (the updates screen would only
// interrupt what the user is doing, at every visit to the home page).
QCoro::Task<bool> inicioUpdateAvailable(AuthService* auth, QString base) {
    UpdateRun& run = UpdateRun::instance();
    if (run.running() || run.startUpOffered() || !run.installedProgram().isEmpty()) co_return false;
    UpdateService service(*auth, std::move(base));
    auto asking = service.isUpdateAvailable();
    const bool available = co_await std::move(asking);
    if (!available || run.running() || run.startUpOffered()) co_return false;
    run.markStartUpOffered();
    co_return true;
}

}  // namespace

std::vector<RouteDef> inicioRoutes() {
    return {
        {"/login", Guard::none(),
         [](PageContext& context) -> QWidget* {
             // Signing in stands without the shell and needs no session to be held yet.
             if (!context.session()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
             return new LoginScreen(*context.session(), context.placeIn());
         }},
        {"/", Guard::home(),
         [](PageContext& context) -> QWidget* {
             if (!context.session()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
             AuthService& auth = *context.session();
             auto* inicio = new InicioScreen(auth);
             // Only users who may run an update are sent to it at start-up: for the others
             // its guard would send them back here, for ever.
             if (auth.hasPermission(QStringLiteral("empresa.editar"))) {
                 const QString base = UpdateService::linuxDownloadBase(context.app().updateBaseUrl);
                 inicio->setUpdateCheck([&auth, base] { return inicioUpdateAvailable(&auth, base); });
             }
             return inShell(context, inicio);
         }},
    };
}
