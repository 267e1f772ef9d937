#include "router/route_builders.h"
#include "router/route_table.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "router/auth_session_view.h"
#include "screens/empresa/empresa_screen.h"
#include "screens/roles/rol_form_screens.h"
#include "screens/roles/roles_lista_screen.h"
#include "services/empresa_service.h"
#include "services/roles_permisos_service.h"

using namespace route;

std::vector<RouteDef> adminRoutes() {
    return {
        {"/sucursales", Guard::key("sucursales.ver"),
         pending("SucursalesScreen", {service("SucursalesService"), session()})},
        {"/sucursales/nuevo", Guard::key("sucursales.crear"),
         pending("CrearSucursalScreen", {service("SucursalesService")})},
        {"/sucursales/ver/:id", Guard::key("sucursales.ver"),
         pending("VerSucursalScreen", {service("SucursalesService"), session(), id()})},
        {"/sucursales/editar/:id", Guard::key("sucursales.editar"),
         pending("EditarSucursalScreen", {service("SucursalesService"), id()})},
        {"/usuarios", Guard::key("usuarios.ver"), pending("UsuariosScreen", {service("UsersService"), session()})},
        {"/usuarios/nuevo", Guard::key("usuarios.crear"), pending("CrearUsuarioScreen", {service("UsersService")})},
        {"/usuarios/ver/:id", Guard::key("usuarios.ver"),
         pending("VerUsuarioScreen", {service("UsersService"), id()})},
        {"/usuarios/editar/:id", Guard::key("usuarios.editar"),
         pending("EditarUsuarioScreen", {service("UsersService"), id()})},
        {"/empresa", Guard::key("empresa.editar"),
         [](PageContext& c) -> QWidget* {
             return inShell(c, new EmpresaScreen(*c.make<EmpresaService>(pageClient(c))));
         }},
        // Roles have no detail route.
        {"/roles", Guard::key("roles.ver"),
         [](PageContext& c) -> QWidget* {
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
             return inShell(c, new PermisosScreen(*c.make<RolesPermisosService>(pageClient(c))));
         }},
    };
}
