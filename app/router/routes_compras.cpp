#include <QWidget>

#include "core/auth_service.h"
#include "router/auth_session_view.h"
#include "router/route_builders.h"
#include "screens/compras/crear_compra_screen.h"
#include "screens/gastos/gasto_form_screen.h"
#include "screens/gastos/gastos_screen.h"
#include "screens/gastos/ver_gasto_screen.h"
#include "services/clientes_service.h"
#include "services/compras_service.h"
#include "services/gastos_service.h"
#include "router/route_table.h"

using namespace route;

std::vector<RouteDef> comprasRoutes() {
    return {
        {"/proveedores", Guard::key("proveedores.ver"),
         pending("ProveedoresScreen", {service("ProveedoresService"), session()})},
        {"/proveedores/nuevo", Guard::key("proveedores.crear"),
         pending("CrearProveedorScreen", {service("ProveedoresService")})},
        {"/proveedores/ver/:id", Guard::key("proveedores.ver"),
         pending("VerProveedorScreen", {service("ProveedoresService"), session(), id()})},
        {"/proveedores/editar/:id", Guard::key("proveedores.editar"),
         pending("EditarProveedorScreen", {service("ProveedoresService"), id()})},
        {"/gastos", Guard::key("gastos.ver"),
         [](PageContext& c) -> QWidget* {
             auto& gastos = *c.make<GastosService>(pageClient(c));
             return inShell(c, new GastosScreen(gastos, *c.session()));
         }},
        // The two forms put their expenses and customers clients on one page client.
        {"/gastos/nuevo", Guard::key("gastos.crear"),
         [](PageContext& c) -> QWidget* {
             HttpClient& client = pageClient(c);
             return inShell(c, new CrearGastoScreen(*c.make<GastosService>(client), *c.make<ClientesService>(client)));
         }},
        {"/gastos/ver/:id", Guard::key("gastos.ver"),
         [](PageContext& c) -> QWidget* {
             const int id = int(c.id());
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             auto& gastos = *c.make<GastosService>(pageClient(c));
             return inShell(c, new VerGastoScreen(gastos, session, id));
         }},
        {"/gastos/editar/:id", Guard::key("gastos.editar"),
         [](PageContext& c) -> QWidget* {
             const int id = int(c.id());
             HttpClient& client = pageClient(c);
             return inShell(c, new EditarGastoScreen(*c.make<GastosService>(client), *c.make<ClientesService>(client), id));
         }},
        {"/compras", Guard::key("compras.ver"), pending("ComprasScreen", {service("ComprasService"), session()})},
        {"/compras/nuevo", Guard::key("compras.crear"),
         [](PageContext& c) -> QWidget* {
             auto& compras = *c.make<ComprasService>(pageClient(c));
             return inShell(c, new CrearCompraScreen(compras));
         }},
        {"/compras/ver/:id", Guard::key("compras.ver"),
         pending("VerCompraScreen", {service("ComprasService"), session(), id()})},
        // Purchases are viewed, not edited: this route always sends home, so its empty
        // page is never shown.
        {"/compras/editar/:id", Guard::alwaysHome(),
         [](PageContext& context) -> QWidget* { return inShell(context, new QWidget); }},
    };
}
