#include "router/route_builders.h"
#include "router/route_table.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "router/auth_session_view.h"
#include "screens/insumos/insumo_form_screen.h"
#include "screens/insumos/inventario_operativo_screen.h"
#include "screens/insumos/insumos_screen.h"
#include "screens/transferencias/transferencia_inventario_masiva_screen.h"
#include "screens/transferencias/transferencia_inventario_pdf_screen.h"
#include "screens/transferencias/transferencias_inventario_screen.h"
#include "services/categorias_service.h"
#include "services/insumos_service.h"
#include "services/inventario_operativo_service.h"
#include "services/transferencia_inventario_service.h"
#include "services/unidades_service.h"

using namespace route;

std::vector<RouteDef> insumosRoutes() {
    return {
        {"/inventario-operativo", Guard::key("inventario_operativo.ver"),
         [](PageContext& c) -> QWidget* {
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             auto& service = *c.make<InventarioOperativoService>(pageClient(c));
             return inShell(c, new InventarioOperativoScreen(service, session));
         }},
        // The three supplies routes make their three services on one page client.
        {"/insumos", Guard::key("insumos.ver"),
         [](PageContext& c) -> QWidget* {
             HttpClient& client = pageClient(c);
             return inShell(c, new InsumosScreen(*c.make<InsumosService>(client), *c.make<CategoriasService>(client),
                                                 *c.make<UnidadesService>(client)));
         }},
        {"/insumos/nuevo", Guard::key("insumos.crear"),
         [](PageContext& c) -> QWidget* {
             HttpClient& client = pageClient(c);
             return inShell(c, new CrearInsumoScreen(*c.make<InsumosService>(client),
                                                     *c.make<CategoriasService>(client),
                                                     *c.make<UnidadesService>(client)));
         }},
        {"/insumos/editar/:id", Guard::key("insumos.editar"),
         [](PageContext& c) -> QWidget* {
             const int id = int(c.id());
             HttpClient& client = pageClient(c);
             return inShell(c, new EditarInsumoScreen(*c.make<InsumosService>(client),
                                                      *c.make<CategoriasService>(client),
                                                      *c.make<UnidadesService>(client), id));
         }},
        {"/inventario/transferencias", Guard::key("transferencias.ver"),
         [](PageContext& c) -> QWidget* {
             auto& service = *c.make<TransferenciaInventarioService>(pageClient(c));
             return inShell(c, new TransferenciasInventarioScreen(service));
         }},
        {"/inventario/transferencias/masiva", Guard::key("transferencias.crear"),
         [](PageContext& c) -> QWidget* {
             auto& service = *c.make<TransferenciaInventarioService>(pageClient(c));
             return inShell(c, new TransferenciaInventarioMasivaScreen(service));
         }},
        // The batch id is handed over as the text of its segment.
        {"/inventario/transferencias/:loteId/pdf", Guard::key("transferencias.ver"),
         [](PageContext& c) -> QWidget* {
             const QString loteId = c.state().textParam(QStringLiteral("loteId"));
             auto& service = *c.make<TransferenciaInventarioService>(pageClient(c));
             return inShell(c, new TransferenciaInventarioPdfScreen(service, loteId));
         }},
        {"/damaged-stock", Guard::key("damaged_stock.ver"),
         pending("DamagedStockScreen", {service("DamagedStockService"), session()})},
        {"/damaged-stock/crear", Guard::key("damaged_stock.crear"),
         pending("CrearDamagedStockScreen", {service("DamagedStockService")})},
        // The damaged-stock record id stays text.
        {"/damaged-stock/resolver/:id", Guard::key("damaged_stock.editar"),
         pending("ResolverDamagedStockScreen", {service("DamagedStockService"), text("id")})},
    };
}
