/*
 * Declares the customer pages along with returns, customer subscriptions and the points settings.
 * Builders take the client from the page context, make the services on it and wrap the screen with
 * inShell. Most screens that need the session get a permissions view from clientesSession, while
 * the subscriptions and points screens get the AuthService itself. The two subscription rows share
 * one builder factory and differ in the guard and the starting tab.
 */
#include "core/auth_service.h"
#include "core/http_client.h"
#include "router/auth_session_view.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/clientes/cliente_form_screen.h"
#include "screens/clientes/clientes_screen.h"
#include "screens/clientes/ventas_cliente_screen.h"
#include "screens/clientes/ver_cliente_screen.h"
#include "screens/devoluciones/devolucion_form_screen.h"
#include "screens/devoluciones/devoluciones_screen.h"
#include "services/devoluciones_service.h"
#include "services/clientes_service.h"
#include "screens/configuracion/puntos_screen.h"
#include "screens/suscripciones_clientes/suscripciones_clientes_screen.h"
#include "services/puntos_service.h"
#include "services/suscripciones_clientes_service.h"
#include "services/ventas_service.h"

using namespace route;

namespace {

// Both routes show the one screen, on the subscriptions tab (1) or the plans tab (0).
RouteBuilder suscripcionesClientesRoute(int primeraPestana) {
    // The tab number is copied into the builder, which outlives this call, so each row keeps its
    // own: 1 for /suscripciones-clientes and 0 for /suscripciones-clientes/planes.
    return [primeraPestana](PageContext& c) -> QWidget* {
        auto& service = *c.make<SuscripcionesClientesService>(pageClient(c));
        return inShell(c, new SuscripcionesClientesScreen(service, *c.session(), primeraPestana));
    };
}

// The customer screens ask the session only for permissions, through the guards' view of it.
const SessionView& clientesSession(PageContext& c) { return *c.make<AuthSessionView<AuthService>>(*c.session()); }

}  // namespace

// The subscription rows open with any one of their keys, so someone who may only renew can still
// reach the page. The :id is not always last: /clientes/7/ventas has it in the middle and
// /clientes/ver/7 at the end, and the fixed words ver and ventas keep the two apart for numeric
// ids.
std::vector<RouteDef> clientesRoutes() {
    return {
        {"/suscripciones-clientes",
         Guard::anyOf({"suscripciones_clientes.ver", "suscripciones_clientes.crear", "suscripciones_clientes.editar",
                       "suscripciones_clientes.renovar"}),
         suscripcionesClientesRoute(1)},
        {"/suscripciones-clientes/planes",
         Guard::anyOf({"suscripciones_clientes.planes.ver", "suscripciones_clientes.planes.crear",
                       "suscripciones_clientes.planes.editar"}),
         suscripcionesClientesRoute(0)},
        {"/devoluciones", Guard::key("devoluciones.ver"),
         [](PageContext& c) -> QWidget* {
             // Stays empty when no user is signed in, which tells the screen that there is no
             // branch to start from.
             std::optional<qint64> sucursal;
             // The branch is read once, while the page is being built; a later change of user does
             // not reach this local. Binding by const reference also keeps the user alive through
             // the if, even if user() returns it by value.
             if (const auto& user = c.session()->user()) sucursal = user->sucursalId;
             auto& service = *c.make<DevolucionesService>(pageClient(c));
             // The session view is made while the arguments are evaluated, after the service and
             // before the screen's constructor runs.
             return inShell(c, new DevolucionesScreen(service, clientesSession(c), sucursal));
         }},
        // The return forms give their one client to both services.
        {"/devoluciones/nuevo", Guard::key("devoluciones.crear"),
         [](PageContext& c) -> QWidget* {
             // Held in a variable so that both services get the same client without a second
             // pageClient call.
             HttpClient& client = pageClient(c);
             auto& devoluciones = *c.make<DevolucionesService>(client);
             auto& clientes = *c.make<ClientesService>(client);
             return inShell(c, new CrearDevolucionScreen(devoluciones, clientes));
         }},
        {"/devoluciones/editar/:id", Guard::key("devoluciones.editar"),
         [](PageContext& c) -> QWidget* {
             // The id comes before the client and the services, so a failure to read it leaves
             // nothing made. The rest matches the creation form, with the id as the extra last
             // argument.
             const qint64 id = c.id();
             HttpClient& client = pageClient(c);
             auto& devoluciones = *c.make<DevolucionesService>(client);
             auto& clientes = *c.make<ClientesService>(client);
             return inShell(c, new EditarDevolucionScreen(devoluciones, clientes, id));
         }},
        {"/clientes", Guard::key("clientes.ver"),
         [](PageContext& c) -> QWidget* {
             auto& service = *c.make<ClientesService>(pageClient(c));
             // clientesSession asks the context for a view on each call, so it is called once per
             // page.
             return inShell(c, new ClientesScreen(service, clientesSession(c)));
         }},
        {"/clientes/nuevo", Guard::key("clientes.crear"),
         [](PageContext& c) -> QWidget* {
             auto& service = *c.make<ClientesService>(pageClient(c));
             return inShell(c, new CrearClienteScreen(service));
         }},
        {"/clientes/ver/:id", Guard::key("clientes.ver"),
         [](PageContext& c) -> QWidget* {
             // For /clientes/ver/7 this is 7, taken from the path and not from the session.
             const qint64 id = c.id();
             auto& service = *c.make<ClientesService>(pageClient(c));
             return inShell(c, new VerClienteScreen(service, clientesSession(c), id));
         }},
        {"/clientes/editar/:id", Guard::key("clientes.editar"),
         [](PageContext& c) -> QWidget* {
             // The edit form gets no session view; access depends on the row's guard,
             // clientes.editar.
             const qint64 id = c.id();
             auto& service = *c.make<ClientesService>(pageClient(c));
             return inShell(c, new EditarClienteScreen(service, id));
         }},
        // The sales of one customer have a sales client of their own, not the shared one,
        // and the session for the payment-on-account permission.
        {"/clientes/:id/ventas", Guard::key("ventas.ver"),
         [](PageContext& c) -> QWidget* {
             // This is the customer's id, not a sale's, although the page lists sales and its
             // guard is ventas.ver.
             const qint64 id = c.id();
             HttpClient& client = pageClient(c);
             auto& ventas = *c.make<VentasService>(client);
             // The customers service is made beside the sales one because the screen takes both,
             // on the client fetched above.
             auto& clientes = *c.make<ClientesService>(client);
             return inShell(c, new VentasClienteScreen(ventas, clientes, id, clientesSession(c)));
         }},
        {"/configuracion/puntos", Guard::anyOf({"configuracion_puntos.ver", "configuracion_puntos.editar"}),
         [](PageContext& c) -> QWidget* {
             auto& service = *c.make<PuntosService>(pageClient(c));
             // Gets the AuthService itself, not the view from clientesSession, so the two kinds of
             // session argument are not interchangeable here.
             return inShell(c, new PuntosScreen(service, *c.session()));
         }},
    };
}
