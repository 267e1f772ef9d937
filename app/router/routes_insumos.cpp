/*
 * Builds the route table for operating inventory, supplies, inventory transfers and damaged stock.
 * Each lambda makes its services over the page's client, passes them by reference to a new screen
 * and returns that screen through inShell. What else a screen gets depends on the route: a session
 * view, the user's branch, a numeric id or an id kept as text. Services and session views are made
 * through the page context because the screens go on using them after the lambda has returned.
 */
#include "router/route_builders.h"
#include "router/route_table.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "router/auth_session_view.h"
#include "screens/damaged_stock/crear_damaged_stock_screen.h"
#include "screens/damaged_stock/damaged_stock_screen.h"
#include "screens/damaged_stock/resolver_damaged_stock_screen.h"
#include "screens/insumos/insumo_form_screen.h"
#include "screens/insumos/inventario_operativo_screen.h"
#include "screens/insumos/insumos_screen.h"
#include "screens/transferencias/transferencia_inventario_masiva_screen.h"
#include "screens/transferencias/transferencia_inventario_pdf_screen.h"
#include "screens/transferencias/transferencias_inventario_screen.h"
#include "services/categorias_service.h"
#include "services/damaged_stock_service.h"
#include "services/insumos_service.h"
#include "services/inventario_operativo_service.h"
#include "services/transferencia_inventario_service.h"
#include "services/unidades_service.h"

using namespace route;

std::vector<RouteDef> insumosRoutes() {
    return {
        {"/inventario-operativo", Guard::key("inventario_operativo.ver"),
         [](PageContext& c) -> QWidget* {
             // The screen receives the session as a SessionView, not as the AuthService itself;
             // AuthSessionView adapts one to the other.
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             auto& service = *c.make<InventarioOperativoService>(pageClient(c));
             return inShell(c, new InventarioOperativoScreen(service, session));
         }},
        // The three supplies routes make their three services on one page client.
        {"/insumos", Guard::key("insumos.ver"),
         [](PageContext& c) -> QWidget* {
             HttpClient& client = pageClient(c);
             // The three make calls stand in one argument list, and C++ does not fix which of them
             // runs first. That is fine as long as no service needs another one to exist already;
             // a service that did would have to be made in a statement of its own beforehand.
             return inShell(c, new InsumosScreen(*c.make<InsumosService>(client), *c.make<CategoriasService>(client),
                                                 *c.make<UnidadesService>(client)));
         }},
        {"/insumos/nuevo", Guard::key("insumos.crear"),
         [](PageContext& c) -> QWidget* {
             HttpClient& client = pageClient(c);
             auto* screen = new CrearInsumoScreen(*c.make<InsumosService>(client), *c.make<CategoriasService>(client),
                                                  *c.make<UnidadesService>(client));
             // The branch is set before the screen goes into the shell. With nobody signed in the
             // setter is not called at all, and the form keeps the state its constructor gave it.
             if (const auto& user = c.session()->user()) screen->setSucursal(user->sucursalId);
             return inShell(c, screen);
         }},
        {"/insumos/editar/:id", Guard::key("insumos.editar"),
         [](PageContext& c) -> QWidget* {
             // Unlike the batch and damaged-stock ids further down, a supply's id is read as a
             // number through c.id().
             const qint64 id = c.id();
             HttpClient& client = pageClient(c);
             auto* screen = new EditarInsumoScreen(*c.make<InsumosService>(client), *c.make<CategoriasService>(client),
                                                   *c.make<UnidadesService>(client), id);
             // The edit form gets the signed-in user's branch just as the creation form does; it
             // is not taken from the supply being edited.
             if (const auto& user = c.session()->user()) screen->setSucursal(user->sucursalId);
             return inShell(c, screen);
         }},
        {"/inventario/transferencias", Guard::key("transferencias.ver"),
         [](PageContext& c) -> QWidget* {
             auto& service = *c.make<TransferenciaInventarioService>(pageClient(c));
             return inShell(c, new TransferenciasInventarioScreen(service));
         }},
        {"/inventario/transferencias/masiva", Guard::key("transferencias.crear"),
         [](PageContext& c) -> QWidget* {
             // The bulk form needs ".crear", while the list and the PDF page need only ".ver". Its
             // path has one segment fewer than the PDF one, so "masiva" is not mistaken there for
             // a batch id.
             auto& service = *c.make<TransferenciaInventarioService>(pageClient(c));
             return inShell(c, new TransferenciaInventarioMasivaScreen(service));
         }},
        // The batch id is handed over as the text of its segment.
        {"/inventario/transferencias/:loteId/pdf", Guard::key("transferencias.ver"),
         [](PageContext& c) -> QWidget* {
             // The name given here must match the ":loteId" segment of the path; renaming one
             // means renaming the other. c.id() is not used, because the value must reach the
             // screen as a QString.
             const QString loteId = c.state().textParam(QStringLiteral("loteId"));
             auto& service = *c.make<TransferenciaInventarioService>(pageClient(c));
             return inShell(c, new TransferenciaInventarioPdfScreen(service, loteId));
         }},
        {"/damaged-stock", Guard::key("damaged_stock.ver"),
         [](PageContext& c) -> QWidget* {
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             auto& service = *c.make<DamagedStockService>(pageClient(c));
             return inShell(c, new DamagedStockScreen(service, session));
         }},
        {"/damaged-stock/crear", Guard::key("damaged_stock.crear"),
         [](PageContext& c) -> QWidget* {
             return inShell(c, new CrearDamagedStockScreen(*c.make<DamagedStockService>(pageClient(c))));
         }},
        // The damaged-stock record id stays text; the form reads it.
        {"/damaged-stock/resolver/:id", Guard::key("damaged_stock.editar"),
         [](PageContext& c) -> QWidget* {
             // The name must match the ":id" segment. A path such as "/damaged-stock/resolver/12"
             // gives the screen the text "12", not the number.
             const QString id = c.state().textParam(QStringLiteral("id"));
             return inShell(c, new ResolverDamagedStockScreen(*c.make<DamagedStockService>(pageClient(c)), id));
         }},
    };
}
