/*
 * Declares the pages for branches, users, the company, roles and permissions as rows of path,
 * guard and builder. A builder runs with a PageContext, makes the page's service on the page
 * client, adds a session view or the id from the path where the screen takes one, and returns the
 * screen wrapped by inShell. The builders capture nothing, so whatever a page needs comes from its
 * context and no state passes between pages.
 */
#include "core/auth_service.h"
#include "router/auth_session_view.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "core/http_client.h"
#include "screens/empresa/empresa_screen.h"
#include "screens/roles/rol_form_screens.h"
#include "screens/roles/roles_lista_screen.h"
#include "screens/sucursales/sucursal_form_screen.h"
#include "screens/sucursales/sucursales_screen.h"
#include "screens/sucursales/ver_sucursal_screen.h"
#include "screens/usuarios/usuario_form_screen.h"
#include "screens/usuarios/usuarios_screen.h"
#include "screens/usuarios/ver_usuario_screen.h"
#include "services/empresa_service.h"
#include "services/roles_permisos_service.h"
#include "services/sucursales_service.h"
#include "services/users_service.h"

using namespace route;

// The rows are copied out of the braced list into the vector, so a RouteDef and the builder in it
// must stay copyable. Fixed words and :id sit in different places: /sucursales/nuevo has two
// segments and /sucursales/ver/7 has three, so neither can be taken for the other.
std::vector<RouteDef> adminRoutes() {
    return {
        {"/sucursales", Guard::key("sucursales.ver"),
         [](PageContext& c) -> QWidget* {
             // The view is made through the context and not as a local, because a local would be
             // gone once the lambda returns while the screen lives on. The reference only names it
             // and does not own it.
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             auto* service = c.make<SucursalesService>(pageClient(c));
             return inShell(c, new SucursalesScreen(*service, session));
         }},
        {"/sucursales/nuevo", Guard::key("sucursales.crear"),
         [](PageContext& c) -> QWidget* {
             auto* service = c.make<SucursalesService>(pageClient(c));
             return inShell(c, new CrearSucursalScreen(*service));
         }},
        {"/sucursales/ver/:id", Guard::key("sucursales.ver"),
         [](PageContext& c) -> QWidget* {
             // The id is read before anything is made, so if reading it fails there is no service
             // or half-built screen to deal with. The other :id builders keep the same order.
             const qint64 id = c.id();
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             auto* service = c.make<SucursalesService>(pageClient(c));
             return inShell(c, new VerSucursalScreen(*service, session, id));
         }},
        {"/sucursales/editar/:id", Guard::key("sucursales.editar"),
         [](PageContext& c) -> QWidget* {
             // The edit form takes the service and the id but no session; the permission to be
             // here is left to the row's guard, sucursales.editar.
             const qint64 id = c.id();
             auto* service = c.make<SucursalesService>(pageClient(c));
             return inShell(c, new EditarSucursalScreen(*service, id));
         }},
        {"/usuarios", Guard::key("usuarios.ver"),
         [](PageContext& c) -> QWidget* {
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             auto* service = c.make<UsersService>(pageClient(c));
             return inShell(c, new UsuariosScreen(*service, session));
         }},
        {"/usuarios/nuevo", Guard::key("usuarios.crear"),
         [](PageContext& c) -> QWidget* {
             auto* service = c.make<UsersService>(pageClient(c));
             return inShell(c, new CrearUsuarioScreen(*service));
         }},
        {"/usuarios/ver/:id", Guard::key("usuarios.ver"),
         [](PageContext& c) -> QWidget* {
             // Unlike the branch detail, this screen is given no session, so a permission check
             // inside it would first need a new constructor argument.
             const qint64 id = c.id();
             auto* service = c.make<UsersService>(pageClient(c));
             return inShell(c, new VerUsuarioScreen(*service, id));
         }},
        {"/usuarios/editar/:id", Guard::key("usuarios.editar"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             auto* service = c.make<UsersService>(pageClient(c));
             return inShell(c, new EditarUsuarioScreen(*service, id));
         }},
        {"/empresa", Guard::key("empresa.editar"),
         [](PageContext& c) -> QWidget* {
             // Evaluated from the inside out: the page client, the service on it, the screen, then
             // the shell. There is no separate view permission here; empresa.editar opens the
             // page.
             return inShell(c, new EmpresaScreen(*c.make<EmpresaService>(pageClient(c))));
         }},
        // Roles have no detail route.
        {"/roles", Guard::key("roles.ver"),
         [](PageContext& c) -> QWidget* {
             // Made in a statement of its own, so the view exists before the service and the
             // screen in the next line.
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             return inShell(c, new RolesScreen(*c.make<RolesPermisosService>(pageClient(c)), session));
         }},
        {"/roles/nuevo", Guard::key("roles.crear"),
         [](PageContext& c) -> QWidget* {
             return inShell(c, new CrearRolScreen(*c.make<RolesPermisosService>(pageClient(c))));
         }},
        {"/roles/editar/:id", Guard::key("roles.editar"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             return inShell(c, new EditarRolScreen(*c.make<RolesPermisosService>(pageClient(c)), id));
         }},
        {"/permisos", Guard::key("permisos.ver"),
         [](PageContext& c) -> QWidget* {
             // Permissions have no service of their own: this page uses the same service type as
             // the roles pages, but makes its own object.
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             return inShell(c, new PermisosScreen(*c.make<RolesPermisosService>(pageClient(c)), session));
         }},
    };
}
