#include "router/route_builders.h"
#include "router/route_table.h"

using namespace route;

std::vector<RouteDef> inicioRoutes() {
    return {
        {"/login", Guard::none(), pending("LoginScreen", {session()}, Shell::No)},
        {"/", Guard::home(), pending("InicioScreen", {session()})},
    };
}
