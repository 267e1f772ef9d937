#include "router/route_builders.h"
#include "router/route_table.h"

using namespace route;

std::vector<RouteDef> productosRoutes() {
    return {
        {"/productos", Guard::key("productos.ver"),
         pending("ProductosScreen", {service("ProductosService"), session(), constant("consulta global", false)})},
        {"/productos/consulta-global", Guard::key("productos.ver"),
         pending("ProductosScreen", {service("ProductosService"), session(), constant("consulta global", true)})},
        {"/productos/nuevo", Guard::key("productos.crear"),
         pending("CrearProductoScreen", {service("ProductosService"), queryInt("duplicar")})},
        {"/productos/ver/:id", Guard::key("productos.ver"),
         pending("VerProductoScreen", {service("ProductosService"), service("EmpresaService"), id()})},
        // The sales of one product have a sales client of their own, not the shared one.
        {"/productos/:id/ventas", Guard::key("ventas.ver"),
         pending("VentasProductoScreen", {service("VentasService"), service("ProductosService"), id()})},
        {"/productos/:id/movimientos", Guard::key("productos.ver"),
         pending("MovimientosProductoScreen", {service("ProductosService"), id()})},
        {"/productos/editar/:id", Guard::key("productos.editar"),
         pending("EditarProductoScreen", {service("ProductosService"), id()})},
    };
}
