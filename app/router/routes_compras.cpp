/*
 * Declares the pages for suppliers, expenses and purchases. A builder reads the id if its path has
 * one, makes the services on the page client, adds a session view where the screen takes one and
 * wraps the result with inShell. comprasSession is the shared way to that view for suppliers and
 * purchases, and it refuses to go on without a session.
 */
#include <QWidget>

#include "core/auth_service.h"
#include "router/auth_session_view.h"
#include "router/route_builders.h"
#include "screens/compras/compras_screen.h"
#include "screens/compras/crear_compra_screen.h"
#include "screens/compras/ver_compra_screen.h"
#include "screens/gastos/gasto_form_screen.h"
#include "screens/gastos/gastos_screen.h"
#include "screens/gastos/ver_gasto_screen.h"
#include "services/clientes_service.h"
#include "services/compras_service.h"
#include "screens/proveedores/proveedor_form_screen.h"
#include "screens/proveedores/proveedores_screen.h"
#include "screens/proveedores/ver_proveedor_screen.h"
#include "services/gastos_service.h"
#include "services/proveedores_service.h"
#include "router/route_table.h"

using namespace route;

namespace {

// The purchase and supplier screens read the session's permissions and role through the
// guards' view of it.
const SessionView& comprasSession(PageContext& c) {
    // Checked before the dereference below, so a missing session ends the build with a message for
    // the user instead of reading through a null pointer.
    if (!c.session()) throw RouteBuildError(QStringLiteral("La página necesita una sesión."));
    // Returning a reference is possible because the view is made through the context; a view local
    // to this function would be gone on return.
    return *c.make<AuthSessionView<AuthService>>(*c.session());
}

}  // namespace

// Each row's guard names the action in its path: ver for lists and details, crear for nuevo,
// editar for the forms that take an id. The last row is the exception, with a guard that asks for
// no key.
std::vector<RouteDef> comprasRoutes() {
    return {
        {"/proveedores", Guard::key("proveedores.ver"),
         [](PageContext& c) -> QWidget* {
             // Called first, so a missing session stops the builder before any client or service
             // is made.
             const SessionView& session = comprasSession(c);
             return inShell(c, new ProveedoresScreen(*c.make<ProveedoresService>(pageClient(c)), session));
         }},
        {"/proveedores/nuevo", Guard::key("proveedores.crear"),
         [](PageContext& c) -> QWidget* {
             return inShell(c, new CrearProveedorScreen(*c.make<ProveedoresService>(pageClient(c))));
         }},
        {"/proveedores/ver/:id", Guard::key("proveedores.ver"),
         [](PageContext& c) -> QWidget* {
             // Read ahead of the session and the service, so a bad id is the first thing to fail.
             const qint64 id = c.id();
             const SessionView& session = comprasSession(c);
             return inShell(c, new VerProveedorScreen(*c.make<ProveedoresService>(pageClient(c)), session, id));
         }},
        {"/proveedores/editar/:id", Guard::key("proveedores.editar"),
         [](PageContext& c) -> QWidget* {
             // Needs no session view: the form takes the service and the id alone.
             const qint64 id = c.id();
             return inShell(c, new EditarProveedorScreen(*c.make<ProveedoresService>(pageClient(c)), id));
         }},
        {"/gastos", Guard::key("gastos.ver"),
         [](PageContext& c) -> QWidget* {
             auto& gastos = *c.make<GastosService>(pageClient(c));
             // The expenses list takes the AuthService itself, while the expense detail takes a
             // view of it.
             return inShell(c, new GastosScreen(gastos, *c.session()));
         }},
        // The two forms put their expenses and customers clients on one page client.
        {"/gastos/nuevo", Guard::key("gastos.crear"),
         [](PageContext& c) -> QWidget* {
             HttpClient& client = pageClient(c);
             // C++ does not fix which of the two services is made first, so neither may depend on
             // the other. Both need only the client, which the line above has already settled.
             return inShell(c, new CrearGastoScreen(*c.make<GastosService>(client), *c.make<ClientesService>(client)));
         }},
        {"/gastos/ver/:id", Guard::key("gastos.ver"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             // The view is made before the service, in the order the supplier pages use.
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             auto& gastos = *c.make<GastosService>(pageClient(c));
             return inShell(c, new VerGastoScreen(gastos, session, id));
         }},
        {"/gastos/editar/:id", Guard::key("gastos.editar"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             HttpClient& client = pageClient(c);
             // The same two services as in the creation form, with the id last; their order of
             // creation is again open.
             return inShell(c, new EditarGastoScreen(*c.make<GastosService>(client), *c.make<ClientesService>(client), id));
         }},
        {"/compras", Guard::key("compras.ver"),
         [](PageContext& c) -> QWidget* {
             // Without a signed-in user this stays empty and the list starts with no branch.
             std::optional<qint64> sucursal;
             // Copies the branch while the page is being built, so the screen gets the value of
             // that moment and not a link to the user.
             if (const auto& user = c.session()->user()) sucursal = user->sucursalId;
             auto& compras = *c.make<ComprasService>(pageClient(c));
             // If comprasSession throws here, the screen's constructor has not run and the
             // language frees the storage taken by new.
             return inShell(c, new ComprasScreen(compras, comprasSession(c), sucursal));
         }},
        {"/compras/nuevo", Guard::key("compras.crear"),
         [](PageContext& c) -> QWidget* {
             auto& compras = *c.make<ComprasService>(pageClient(c));
             return inShell(c, new CrearCompraScreen(compras));
         }},
        {"/compras/ver/:id", Guard::key("compras.ver"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             auto& compras = *c.make<ComprasService>(pageClient(c));
             // The view is made as an argument, so it exists before the screen's constructor
             // starts.
             return inShell(c, new VerCompraScreen(compras, comprasSession(c), id));
         }},
        // Purchases are viewed, not edited: this route always sends home, so its empty
        // page is never shown.
        {"/compras/editar/:id", Guard::alwaysHome(),
         [](PageContext& context) -> QWidget* { return inShell(context, new QWidget); }},
    };
}
