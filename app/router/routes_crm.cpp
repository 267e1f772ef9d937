#include "router/record_routes.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/crm/actividades/actividades_screens.h"
#include "screens/crm/cotizaciones/cotizacion_print_screen.h"
#include "screens/crm/cotizaciones/cotizaciones_screens.h"
#include "services/actividades_service.h"
#include "services/cotizaciones_service.h"

using namespace route;

std::vector<RouteDef> crmRoutes() {
    return {
        {"/oportunidades", Guard::key("oportunidades.ver"),
         pending("OportunidadesScreen", {service("OportunidadesService"), session()})},
        {"/oportunidades/nuevo", Guard::key("oportunidades.crear"),
         pending("CrearOportunidadesScreen", {service("OportunidadesService")})},
        {"/oportunidades/ver/:id", Guard::key("oportunidades.ver"),
         pending("VerOportunidadesScreen", {service("OportunidadesService"), id()})},
        {"/oportunidades/editar/:id", Guard::key("oportunidades.editar"),
         pending("EditarOportunidadesScreen", {service("OportunidadesService"), id()})},

        {"/cotizaciones", Guard::key("cotizaciones.ver"), recordLista<CotizacionesService, CotizacionesScreen>()},
        {"/cotizaciones/nuevo", Guard::key("cotizaciones.crear"),
         pending("CrearCotizacionesScreen", {service("CotizacionesService")})},
        {"/cotizaciones/ver/:id", Guard::key("cotizaciones.ver"),
         recordPorId<CotizacionesService, VerCotizacionesScreen>()},
        {"/cotizaciones/print/:id", Guard::key("cotizaciones.ver"),
         recordPorId<CotizacionesService, CotizacionPrintScreen>()},
        {"/cotizaciones/editar/:id", Guard::key("cotizaciones.editar"),
         pending("EditarCotizacionesScreen", {service("CotizacionesService"), id()})},

        {"/actividades", Guard::key("actividades.ver"), recordLista<ActividadesService, ActividadesScreen>()},
        {"/actividades/nuevo", Guard::key("actividades.crear"),
         recordCrear<ActividadesService, CrearActividadesScreen>()},
        {"/actividades/ver/:id", Guard::key("actividades.ver"), recordPorId<ActividadesService, VerActividadesScreen>()},
        {"/actividades/editar/:id", Guard::key("actividades.editar"),
         recordPorId<ActividadesService, EditarActividadesScreen>()},

        {"/pedidos", Guard::key("pedidos.ver"), pending("PedidosScreen", {service("PedidosService"), session()})},
        {"/pedidos/nuevo", Guard::key("pedidos.crear"), pending("CrearPedidosScreen", {service("PedidosService")})},
        {"/pedidos/ver/:id", Guard::key("pedidos.ver"),
         pending("VerPedidosScreen", {service("PedidosService"), id()})},
        {"/pedidos/editar/:id", Guard::key("pedidos.editar"),
         pending("EditarPedidosScreen", {service("PedidosService"), id()})},
    };
}
