/*
 * Declares the pages for cash registers (/cajas) and for their cash flow (/flujo-caja). Each
 * builder makes the services its screen takes, passes the id from the path if there is one, and
 * wraps the screen with inShell. Screens that need the session get the AuthService itself here,
 * not a permissions view of it. Where a page has several services, they are all made on one
 * client.
 */
#include "core/auth_service.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/flujo_caja/abrir_caja_screen.h"
#include "screens/cajas/caja_form_screen.h"
#include "screens/cajas/cajas_screen.h"
#include "screens/flujo_caja/cerrar_caja_screen.h"
#include "screens/flujo_caja/contar_dinero_screen.h"
#include "screens/flujo_caja/conteo_caja_screen.h"
#include "screens/flujo_caja/flujo_caja_screen.h"
#include "services/cajas_service.h"
#include "services/empleados_service.h"
#include "services/flujo_caja_service.h"
#include "services/sucursales_service.h"

using namespace route;

// The cash-flow keys are nested under cajas.flujo, apart from the keys of the registers
// themselves: cajas.ver opens the register list but is not the key asked for by /flujo-caja. The
// creation path ends in nueva, not nuevo, and links must spell it the same way.
std::vector<RouteDef> cajasRoutes() {
    return {
        {"/cajas", Guard::key("cajas.ver"),
         [](PageContext& c) -> QWidget* {
             auto* cajas = c.make<CajasService>(pageClient(c));
             return inShell(c, new CajasScreen(*cajas, *c.session()));
         }},
        {"/cajas/nueva", Guard::key("cajas.crear"),
         [](PageContext& c) -> QWidget* {
             // Fetched once and passed on, so the three services surely share one client, whatever
             // a second pageClient call would return.
             HttpClient& client = pageClient(c);
             auto* cajas = c.make<CajasService>(client);
             auto* sucursales = c.make<SucursalesService>(client);
             auto* empleados = c.make<EmpleadosService>(client);
             return inShell(c, new CrearCajaScreen(*cajas, *sucursales, *empleados));
         }},
        {"/cajas/ver/:id", Guard::key("cajas.ver"),
         [](PageContext& c) -> QWidget* {
             // For /cajas/ver/12 this is 12. It is read first so that a failure leaves nothing
             // built.
             const qint64 id = c.id();
             auto* cajas = c.make<CajasService>(pageClient(c));
             return inShell(c, new VerCajaScreen(*cajas, id));
         }},
        {"/cajas/editar/:id", Guard::key("cajas.editar"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             // The edit form takes the same three services as the creation form, on one client,
             // plus the id as its last argument. A service added to one form probably has to be
             // made in both builders.
             HttpClient& client = pageClient(c);
             auto* cajas = c.make<CajasService>(client);
             auto* sucursales = c.make<SucursalesService>(client);
             auto* empleados = c.make<EmpleadosService>(client);
             return inShell(c, new EditarCajaScreen(*cajas, *sucursales, *empleados, id));
         }},
        {"/flujo-caja", Guard::key("cajas.flujo.ver"),
         [](PageContext& c) -> QWidget* {
             // The list works with two services, flows and registers, so the client is held in a
             // variable to be given to both.
             HttpClient& client = pageClient(c);
             auto* flujos = c.make<FlujoCajaService>(client);
             auto* cajas = c.make<CajasService>(client);
             return inShell(c, new FlujoCajaScreen(*flujos, *cajas, *c.session()));
         }},
        {"/flujo-caja/contar-dinero", Guard::key("cajas.flujo.ver"),
         [](PageContext& c) -> QWidget* { return inShell(c, new ContarDineroScreen(*c.session())); }},
        {"/flujo-caja/conteo/:id", Guard::key("cajas.flujo.ver"),
         [](PageContext& c) -> QWidget* {
             // The count page asks for cajas.flujo.ver only, the same key as the flow list and the
             // money counter.
             const qint64 id = c.id();
             auto* flujos = c.make<FlujoCajaService>(pageClient(c));
             return inShell(c, new ConteoCajaScreen(*flujos, id, *c.session()));
         }},
        {"/flujo-caja/abrir", Guard::key("cajas.flujo.abrir"),
         [](PageContext& c) -> QWidget* {
             // Opening takes the registers service and no id, while closing below takes the id
             // from its path and only the flows service.
             HttpClient& client = pageClient(c);
             auto* flujos = c.make<FlujoCajaService>(client);
             auto* cajas = c.make<CajasService>(client);
             return inShell(c, new AbrirCajaScreen(*flujos, *cajas, *c.session()));
         }},
        {"/flujo-caja/cerrar/:id", Guard::key("cajas.flujo.cerrar"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             auto* flujos = c.make<FlujoCajaService>(pageClient(c));
             // The id goes before the session here and in the count screen.
             return inShell(c, new CerrarCajaScreen(*flujos, id, *c.session()));
         }},
    };
}
