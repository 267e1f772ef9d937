/*
 * Builds the route table for four kinds of record: oportunidades, cotizaciones, actividades and
 * pedidos. Each entry ties a path to a permission key and to a page builder obtained from
 * recordLista, recordCrear or recordPorId, with the kind's service and screen as template
 * arguments. How such a page is put together is therefore decided in those shared templates, while
 * this table only settles which path, key, service and screen belong together. Within one kind the
 * service stays the same and the screen changes with the action.
 */
#include "router/record_routes.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/crm/actividades/actividades_screens.h"
#include "screens/crm/cotizaciones/cotizacion_editor_screens.h"
#include "screens/crm/cotizaciones/cotizacion_print_screen.h"
#include "screens/crm/cotizaciones/cotizaciones_screens.h"
#include "screens/crm/oportunidades/oportunidades_screens.h"
#include "screens/crm/pedidos/pedidos_screens.h"
#include "services/actividades_service.h"
#include "services/cotizaciones_service.h"
#include "services/oportunidades_service.h"
#include "services/pedidos_service.h"

using namespace route;

// The key follows the action: lists and single-record pages ask for the ".ver" key, new records
// for ".crear" and changes for ".editar". Printing counts as viewing, so a user who may open
// "/cotizaciones/ver/8" may also open "/cotizaciones/print/8" without a key of its own.
std::vector<RouteDef> crmRoutes() {
    return {
        {"/oportunidades", Guard::key("oportunidades.ver"),
         recordLista<OportunidadesService, OportunidadesScreen>()},
        {"/oportunidades/nuevo", Guard::key("oportunidades.crear"),
         recordCrear<OportunidadesService, CrearOportunidadesScreen>()},
        {"/oportunidades/ver/:id", Guard::key("oportunidades.ver"),
         recordPorId<OportunidadesService, VerOportunidadesScreen>()},
        {"/oportunidades/editar/:id", Guard::key("oportunidades.editar"),
         recordPorId<OportunidadesService, EditarOportunidadesScreen>()},

        {"/cotizaciones", Guard::key("cotizaciones.ver"), recordLista<CotizacionesService, CotizacionesScreen>()},
        {"/cotizaciones/nuevo", Guard::key("cotizaciones.crear"),
         recordCrear<CotizacionesService, CrearCotizacionesScreen>()},
        {"/cotizaciones/ver/:id", Guard::key("cotizaciones.ver"),
         recordPorId<CotizacionesService, VerCotizacionesScreen>()},
        {"/cotizaciones/print/:id", Guard::key("cotizaciones.ver"),
         recordPorId<CotizacionesService, CotizacionPrintScreen>()},
        {"/cotizaciones/editar/:id", Guard::key("cotizaciones.editar"),
         recordPorId<CotizacionesService, EditarCotizacionesScreen>()},

        {"/actividades", Guard::key("actividades.ver"), recordLista<ActividadesService, ActividadesScreen>()},
        {"/actividades/nuevo", Guard::key("actividades.crear"),
         recordCrear<ActividadesService, CrearActividadesScreen>()},
        {"/actividades/ver/:id", Guard::key("actividades.ver"), recordPorId<ActividadesService, VerActividadesScreen>()},
        {"/actividades/editar/:id", Guard::key("actividades.editar"),
         recordPorId<ActividadesService, EditarActividadesScreen>()},

        {"/pedidos", Guard::key("pedidos.ver"), recordLista<PedidosService, PedidosScreen>()},
        {"/pedidos/nuevo", Guard::key("pedidos.crear"), recordCrear<PedidosService, CrearPedidosScreen>()},
        {"/pedidos/ver/:id", Guard::key("pedidos.ver"),
         recordPorId<PedidosService, VerPedidosScreen>()},
        {"/pedidos/editar/:id", Guard::key("pedidos.editar"),
         recordPorId<PedidosService, EditarPedidosScreen>()},
    };
}
