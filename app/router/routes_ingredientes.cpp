/*
 * Builds the route table for the ingredient pages, each guarded by one permission key. When a page
 * is built, its lambda reads what the screen needs from the route or the session, makes the
 * services through the page context, and wraps the new screen with inShell. The screens receive
 * references to those services, so the services are made with c.make and not as locals, which
 * would be gone when the lambda returns.
 */
#include <limits>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "router/auth_session_view.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/ingredientes/crear_ingrediente_screen.h"
#include "screens/ingredientes/editar_ingrediente_screen.h"
#include "screens/ingredientes/ingredientes_screen.h"
#include "screens/ingredientes/movimientos_ingrediente_screen.h"
#include "screens/ingredientes/ver_ingrediente_screen.h"
#include "services/ingredientes_service.h"
#include "services/productos_service.h"

using namespace route;

std::vector<RouteDef> ingredientesRoutes() {
    // Reading the stock movements asks for "ingredientes.ver", the same key as the list and the
    // detail page.
    return {
        {"/ingredientes", Guard::key("ingredientes.ver"),
         [](PageContext& c) -> QWidget* {
             // The same AuthService feeds two things here: the session view handed to the screen
             // and the branch read below.
             AuthService& auth = *c.session();
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(auth);
             // Stays empty when nobody is signed in, and also when the signed-in user has no
             // branch, since sucursalId is itself optional.
             std::optional<qint64> sucursal;
             if (const auto& user = auth.user()) sucursal = user->sucursalId;
             // Both services share the page's one client.
             HttpClient& client = pageClient(c);
             auto& ingredientes = *c.make<IngredientesService>(client);
             auto& productos = *c.make<ProductosService>(client);
             return inShell(c, new IngredientesScreen(ingredientes, productos, session, sucursal));
         }},
        {"/ingredientes/nuevo", Guard::key("ingredientes.crear"),
         [](PageContext& c) -> QWidget* {
             // Holds the ingredient to copy from, and stays empty for a blank form.
             std::optional<qint64> duplicar;
             const auto id = c.state().queryInt(QStringLiteral("duplicar"));
             // Only zero and positive ids pass: "?duplicar=7" hands 7 to the form, while
             // "?duplicar=-3" opens it as if no source had been named.
             if (id && *id >= 0) duplicar = *id;
             HttpClient& client = pageClient(c);
             auto& ingredientes = *c.make<IngredientesService>(client);
             auto& productos = *c.make<ProductosService>(client);
             return inShell(c, new CrearIngredienteScreen(ingredientes, productos, duplicar));
         }},
        {"/ingredientes/ver/:id", Guard::key("ingredientes.ver"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             HttpClient& client = pageClient(c);
             auto& ingredientes = *c.make<IngredientesService>(client);
             auto& productos = *c.make<ProductosService>(client);
             return inShell(c, new VerIngredienteScreen(ingredientes, productos, id, session));
         }},
        {"/ingredientes/:id/movimientos", Guard::key("ingredientes.ver"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             // This page needs one service only, so the client goes straight into it without a
             // local name.
             auto& ingredientes = *c.make<IngredientesService>(pageClient(c));
             return inShell(c, new MovimientosIngredienteScreen(ingredientes, id, session));
         }},
        {"/ingredientes/editar/:id", Guard::key("ingredientes.editar"),
         [](PageContext& c) -> QWidget* {
             // The id is taken from the path before the client and the services are made.
             const qint64 id = c.id();
             HttpClient& client = pageClient(c);
             auto& ingredientes = *c.make<IngredientesService>(client);
             auto& productos = *c.make<ProductosService>(client);
             return inShell(c, new EditarIngredienteScreen(ingredientes, productos, id));
         }},
    };
}
