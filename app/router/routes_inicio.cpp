#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/inicio/inicio_screen.h"
#include "screens/login/login_screen.h"

using namespace route;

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
             return inShell(context, new InicioScreen(*context.session()));
         }},
    };
}
