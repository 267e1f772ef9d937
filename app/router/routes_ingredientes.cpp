#include "router/route_builders.h"
#include "router/route_table.h"

using namespace route;

std::vector<RouteDef> ingredientesRoutes() {
    return {
        {"/ingredientes", Guard::key("ingredientes.ver"),
         pending("IngredientesScreen", {service("IngredientesService"), service("ProductosService"), session()})},
        {"/ingredientes/nuevo", Guard::key("ingredientes.crear"),
         pending("CrearIngredienteScreen",
                 {service("IngredientesService"), service("ProductosService"), queryInt("duplicar")})},
        {"/ingredientes/ver/:id", Guard::key("ingredientes.ver"),
         pending("VerIngredienteScreen", {service("IngredientesService"), service("ProductosService"), id()})},
        {"/ingredientes/:id/movimientos", Guard::key("ingredientes.ver"),
         pending("MovimientosIngredienteScreen", {service("IngredientesService"), id()})},
        {"/ingredientes/editar/:id", Guard::key("ingredientes.editar"),
         pending("EditarIngredienteScreen", {service("IngredientesService"), service("ProductosService"), id()})},
    };
}
