#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/configuracion/impresoras_screen.h"
#include "screens/configuracion/tour_kernova_screen.h"

using namespace route;

std::vector<RouteDef> configuracionRoutes() {
    return {
        // The self sign-up of a new business: open before any session, without the shell.
        {"/registro-empresa", Guard::none(), pending("SelfRegistrationScreen", {}, Shell::No)},
        {"/configuracion/impresoras", Guard::sessionOnly(),
         [](PageContext& c) -> QWidget* { return inShell(c, new ImpresorasScreen); }},
        {"/configuracion/tema", Guard::sessionOnly(), pending("TemaScreen", {session()})},
        {"/configuracion/catalogo", Guard::anyOf({"catalogo.ver", "catalogo.configurar"}),
         pending("CatalogoConfiguracionScreen", {service("CatalogoService")})},
        {"/configuracion/actualizaciones", Guard::sessionOnly(),
         pending("ConfiguracionActualizacionesScreen", {updateServer(), session()})},
        {"/configuracion/tour-kernova", Guard::sessionOnly(),
         [](PageContext& c) -> QWidget* { return inShell(c, new TourKernovaScreen); }},
        {"/master/tenants", Guard::operatorConsole(), pending("MasterTenantsScreen", {service("MasterTenantsService")})},
        {"/master/notificaciones", Guard::operatorConsole(),
         pending("MasterNtfyNotificationsScreen", {service("MasterTenantsService")})},
    };
}
