#include "router/route_builders.h"
#include "router/route_table.h"

using namespace route;

std::vector<RouteDef> insumosRoutes() {
    return {
        {"/inventario-operativo", Guard::key("inventario_operativo.ver"),
         pending("InventarioOperativoScreen", {service("InventarioOperativoService"), session()})},
        {"/insumos", Guard::key("insumos.ver"),
         pending("InsumosScreen", {service("InsumosService"), service("CategoriasService"), service("UnidadesService")})},
        {"/insumos/nuevo", Guard::key("insumos.crear"),
         pending("CrearInsumoScreen",
                 {service("InsumosService"), service("CategoriasService"), service("UnidadesService")})},
        {"/insumos/editar/:id", Guard::key("insumos.editar"),
         pending("EditarInsumoScreen",
                 {service("InsumosService"), service("CategoriasService"), service("UnidadesService"), id()})},
        {"/inventario/transferencias", Guard::key("transferencias.ver"),
         pending("TransferenciasInventarioScreen", {service("TransferenciaInventarioService")})},
        {"/inventario/transferencias/masiva", Guard::key("transferencias.crear"),
         pending("TransferenciaInventarioMasivaScreen", {service("TransferenciaInventarioService")})},
        // The batch id is handed over as the text of its segment.
        {"/inventario/transferencias/:loteId/pdf", Guard::key("transferencias.ver"),
         pending("TransferenciaInventarioPdfScreen", {service("TransferenciaInventarioService"), text("loteId")})},
        {"/damaged-stock", Guard::key("damaged_stock.ver"),
         pending("DamagedStockScreen", {service("DamagedStockService"), session()})},
        {"/damaged-stock/crear", Guard::key("damaged_stock.crear"),
         pending("CrearDamagedStockScreen", {service("DamagedStockService")})},
        // The damaged-stock record id stays text.
        {"/damaged-stock/resolver/:id", Guard::key("damaged_stock.editar"),
         pending("ResolverDamagedStockScreen", {service("DamagedStockService"), text("id")})},
    };
}
