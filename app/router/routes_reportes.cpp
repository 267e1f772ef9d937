/*
 * Builds the route table for the reports and the business-intelligence pages. Four date-range
 * reports share one screen class and are told apart by a Kind value, while the two
 * business-intelligence pages share a builder and differ by screen type. The remaining reports
 * have lambdas of their own. In each case the service is made over the page's client when the page
 * is built, and the screen is returned through inShell.
 */
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/negocio_inteligente/metas_negocio_screen.h"
#include "screens/negocio_inteligente/negocio_inteligente_screen.h"
#include "screens/reportes/balance_ingredientes_productos_screen.h"
#include "screens/reportes/clientes_saldo_favor_screen.h"
#include "screens/reportes/inventario_danado_screen.h"
#include "screens/reportes/report_range_screen.h"
#include "services/damaged_stock_service.h"
#include "services/negocio_inteligente_service.h"
#include "services/reportes_service.h"

using namespace route;

namespace {

// A date-range report: its own session client and report service, kept with the page.
RouteBuilder reportRange(ReportRangeScreen::Kind kind) {
    // The kind is copied into the lambda, since the parameter is gone by the time a page is built.
    return [kind](PageContext& c) -> QWidget* {
        auto* reportes = c.make<ReportesService>(pageClient(c));
        return inShell(c, new ReportRangeScreen(kind, *reportes));
    };
}

// A business-intelligence screen: its own session client and service, kept with the page.
template <class Screen>
RouteBuilder negocioInteligente() {
    // Screen has to be constructible from the service and the session's AuthService, in that
    // order. The session is dereferenced here, so it must be present when the page is built.
    return [](PageContext& c) -> QWidget* {
        auto* service = c.make<NegocioInteligenteService>(pageClient(c));
        return inShell(c, new Screen(*service, *c.session()));
    };
}

}  // namespace

std::vector<RouteDef> reportesRoutes() {
    // With anyOf a single key is enough: a user holding only "negocio_inteligente.metas.ver"
    // reaches the goals page but not the assistant, while "negocio_inteligente.ver" opens both.
    return {
        {"/reportes/detalles-ventas", Guard::key("reportes.ver"), reportRange(ReportRangeScreen::Kind::DetallesVentas)},
        {"/reportes/ventas-facturas", Guard::key("reportes.ver"), reportRange(ReportRangeScreen::Kind::VentasFacturas)},
        {"/reportes/compras-gastos", Guard::key("reportes.ver"), reportRange(ReportRangeScreen::Kind::ComprasGastos)},
        // Profits mix sales, expenses and purchases: all three keys are needed.
        {"/reportes/ganancias", Guard::allOf({"ventas.ver", "gastos.ver", "compras.ver"}),
         reportRange(ReportRangeScreen::Kind::Ganancias)},
        {"/reportes/clientes-saldo-favor", Guard::key("reportes.ver"),
         [](PageContext& c) -> QWidget* {
             return inShell(c, new ClientesSaldoFavorScreen(*c.make<ReportesService>(pageClient(c))));
         }},
        {"/reportes/balance-ingredientes-productos", Guard::key("reportes.ver"),
         [](PageContext& c) -> QWidget* {
             return inShell(c, new BalanceIngredientesProductosScreen(*c.make<ReportesService>(pageClient(c))));
         }},
        {"/reportes/inventario-danado", Guard::key("damaged_stock.ver"),
         [](PageContext& c) -> QWidget* {
             // This report reads through DamagedStockService instead of ReportesService, and its
             // guard matches: it asks for "damaged_stock.ver", not "reportes.ver".
             return inShell(c, new InventarioDanadoScreen(*c.make<DamagedStockService>(pageClient(c))));
         }},
        {"/negocio-inteligente/metas", Guard::anyOf({"negocio_inteligente.metas.ver", "negocio_inteligente.ver"}),
         negocioInteligente<MetasNegocioScreen>()},
        {"/negocio-inteligente/asistente",
         Guard::anyOf({"negocio_inteligente.ver", "negocio_inteligente.reporte.generar"}),
         negocioInteligente<NegocioInteligenteScreen>()},
    };
}
