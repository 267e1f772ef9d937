#include "router/route_builders.h"
#include "router/route_table.h"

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
        {"/empresa", Guard::key("empresa.editar"), pending("EmpresaScreen", {service("EmpresaService")})},
        // Roles have no detail route.
        {"/roles", Guard::key("roles.ver"), pending("RolesScreen", {service("RolesPermisosService"), session()})},
        {"/roles/nuevo", Guard::key("roles.crear"), pending("CrearRolScreen", {service("RolesPermisosService")})},
        {"/roles/editar/:id", Guard::key("roles.editar"),
         pending("EditarRolScreen", {service("RolesPermisosService"), id()})},
        {"/permisos", Guard::key("permisos.ver"), pending("PermisosScreen", {service("RolesPermisosService")})},
    };
}
