#include "router/route_builders.h"
#include "router/route_table.h"

using namespace route;

std::vector<RouteDef> reportesRoutes() {
    return {
        {"/reportes/detalles-ventas", Guard::key("reportes.ver"),
         pending("DetallesVentasScreen", {service("ReportesService")})},
        {"/reportes/ventas-facturas", Guard::key("reportes.ver"),
         pending("VentasFacturasScreen", {service("ReportesService")})},
        {"/reportes/compras-gastos", Guard::key("reportes.ver"),
         pending("ComprasGastosScreen", {service("ReportesService")})},
        // Profits mix sales, expenses and purchases: all three keys are needed.
        {"/reportes/ganancias", Guard::allOf({"ventas.ver", "gastos.ver", "compras.ver"}),
         pending("GananciasScreen", {service("ReportesService")})},
        {"/reportes/clientes-saldo-favor", Guard::key("reportes.ver"),
         pending("ClientesSaldoFavorScreen", {service("ReportesService")})},
        {"/reportes/balance-ingredientes-productos", Guard::key("reportes.ver"),
         pending("BalanceIngredientesProductosScreen", {service("ReportesService")})},
        {"/reportes/inventario-danado", Guard::key("damaged_stock.ver"),
         pending("InventarioDanadoScreen", {service("DamagedStockService")})},
        {"/negocio-inteligente/metas", Guard::anyOf({"negocio_inteligente.metas.ver", "negocio_inteligente.ver"}),
         pending("MetasNegocioScreen", {service("NegocioInteligenteService"), session()})},
        {"/negocio-inteligente/asistente",
         Guard::anyOf({"negocio_inteligente.ver", "negocio_inteligente.reporte.generar"}),
         pending("NegocioInteligenteScreen", {service("NegocioInteligenteService"), session()})},
    };
}
