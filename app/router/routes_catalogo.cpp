#include "router/route_builders.h"
#include "router/route_table.h"

using namespace route;

std::vector<RouteDef> catalogoRoutes() {
    return {
        {"/combos", Guard::anyOf({"combos.ver", "productos.ver"}),
         pending("CombosScreen", {service("CombosService"), session()})},
        {"/combos/nuevo", Guard::anyOf({"combos.crear", "productos.crear"}),
         pending("ComboFormScreen", {service("CombosService"), service("ProductosService"), constant("id", QVariant())})},
        {"/combos/editar/:id", Guard::anyOf({"combos.editar", "productos.editar"}),
         pending("ComboFormScreen", {service("CombosService"), service("ProductosService"), id()})},
        {"/marcas", Guard::key("marcas.ver"), pending("MarcasScreen", {service("MarcasService"), session()})},
        {"/marcas/nuevo", Guard::key("marcas.crear"), pending("CrearMarcaScreen", {service("MarcasService")})},
        {"/marcas/editar/:id", Guard::key("marcas.editar"),
         pending("EditarMarcaScreen", {service("MarcasService"), id()})},
        {"/categorias", Guard::key("categorias.ver"),
         pending("CategoriasScreen", {service("CategoriasService"), session()})},
        {"/categorias/nuevo", Guard::key("categorias.crear"),
         pending("CrearCategoriaScreen", {service("CategoriasService")})},
        {"/categorias/editar/:id", Guard::key("categorias.editar"),
         pending("EditarCategoriaScreen", {service("CategoriasService"), id()})},
        {"/unidades", Guard::key("unidades.ver"), pending("UnidadesScreen", {service("UnidadesService"), session()})},
        {"/unidades/nuevo", Guard::key("unidades.crear"), pending("CrearUnidadScreen", {service("UnidadesService")})},
        {"/unidades/ver/:id", Guard::key("unidades.ver"),
         pending("VerUnidadScreen", {service("UnidadesService"), id()})},
        {"/unidades/editar/:id", Guard::key("unidades.editar"),
         pending("EditarUnidadScreen", {service("UnidadesService"), id()})},
        {"/atributos", Guard::key("atributos.ver"),
         pending("AtributosScreen", {service("AtributosService"), service("ReportesService"), session()})},
    };
}
