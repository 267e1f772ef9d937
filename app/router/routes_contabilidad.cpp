/*
 * Declares the accounting pages: currencies, CAI, taxes, chart of accounts, journal entries,
 * accounting periods and balances. Pages with one service and one screen take their builder from
 * the record templates; the others are written out because they need a second service, a session
 * view or a service made with a base path. periodosService and cuentasService are where those base
 * paths are set, so pages for periods and accounts should get their service from them.
 */
#include "router/record_routes.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/contabilidad/asientos_screens.h"
#include "screens/contabilidad/balances_screens.h"
#include "screens/contabilidad/cuentas_contables_screens.h"
#include "screens/contabilidad/cai_screens.h"
#include "screens/contabilidad/impuestos_screens.h"
#include "screens/contabilidad/monedas_screens.h"
#include "screens/contabilidad/periodos_contables_screens.h"
#include "services/asientos_service.h"
#include "services/balances_service.h"
#include "services/cuentas_contables_service.h"
#include "services/cai_service.h"
#include "services/impuestos_service.h"
#include "services/monedas_service.h"
#include "services/periodos_contables_service.h"
#include "services/sucursales_service.h"

using namespace route;

namespace {

// Each page's own service, on the hyphen path its route names.
PeriodosContablesService& periodosService(PageContext& c) {
    // Fetches the client itself, since a periods page has just this one service. cuentasService
    // takes the client as a parameter, because its forms share it with another service.
    return *c.make<PeriodosContablesService>(pageClient(c), QStringLiteral("/periodos-contables"));
}

// Each page's own chart-of-accounts service (a journal-entry form's too), on the hyphen
// path; its fallback switches that object alone.
CuentasContablesService& cuentasService(PageContext& c, HttpClient& client) {
    // The path is an argument of this one object, so another page's accounts service starts again
    // from the hyphen path.
    return *c.make<CuentasContablesService>(client, QStringLiteral("/cuentas-contables"));
}

}  // namespace

// Paths use hyphens and permission keys use underscores, as in /cuentas-contables with
// cuentas_contables.ver, so one cannot be copied from the other. The creation word also varies:
// nueva for currencies and accounts, nuevo for the rest.
std::vector<RouteDef> contabilidadRoutes() {
    return {
        {"/monedas", Guard::key("monedas.ver"), recordLista<MonedasService, MonedasScreen>()},
        {"/monedas/nueva", Guard::key("monedas.crear"), recordCrear<MonedasService, CrearMonedaScreen>()},
        {"/monedas/ver/:id", Guard::key("monedas.ver"), recordPorId<MonedasService, VerMonedaScreen>()},
        {"/monedas/editar/:id", Guard::key("monedas.editar"), recordPorId<MonedasService, EditarMonedaScreen>()},

        {"/cai", Guard::key("cai.ver"), recordLista<CaiService, CaiScreen>()},
        {"/cai/nuevo", Guard::key("cai.crear"),
         [](PageContext& c) -> QWidget* {
             // One client for both services; the form takes the branches service besides its own,
             // which is why the row cannot use recordCrear.
             HttpClient& client = pageClient(c);
             auto& cai = *c.make<CaiService>(client);
             auto& sucursales = *c.make<SucursalesService>(client);
             return inShell(c, new CrearCaiScreen(cai, sucursales));
         }},
        {"/cai/ver/:id", Guard::key("cai.ver"), recordPorId<CaiService, VerCaiScreen>()},
        {"/cai/editar/:id", Guard::key("cai.editar"),
         [](PageContext& c) -> QWidget* {
             // Read first, so nothing has been made if it fails. For /cai/editar/3 the form gets 3
             // after its two services.
             const qint64 id = c.id();
             HttpClient& client = pageClient(c);
             auto& cai = *c.make<CaiService>(client);
             auto& sucursales = *c.make<SucursalesService>(client);
             return inShell(c, new EditarCaiScreen(cai, sucursales, id));
         }},

        // Taxes have no detail route.
        {"/impuestos", Guard::key("impuestos.ver"), recordLista<ImpuestosService, ImpuestosScreen>()},
        {"/impuestos/nuevo", Guard::key("impuestos.crear"), recordCrear<ImpuestosService, CrearImpuestoScreen>()},
        {"/impuestos/editar/:id", Guard::key("impuestos.editar"),
         recordPorId<ImpuestosService, EditarImpuestoScreen>()},

        {"/cuentas-contables", Guard::key("cuentas_contables.ver"),
         [](PageContext& c) -> QWidget* {
             // The list takes the view so that it can ask about permissions; the account detail
             // and the forms below take none.
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             // The client is evaluated first, then the accounts service on it, then the screen.
             return inShell(c, new CuentasContablesScreen(cuentasService(c, pageClient(c)), session));
         }},
        {"/cuentas-contables/nueva", Guard::key("cuentas_contables.crear"),
         [](PageContext& c) -> QWidget* {
             // Fetched before the screen line so that the accounts and currencies services both
             // receive the same client.
             HttpClient& client = pageClient(c);
             return inShell(c, new CrearCuentaContableScreen(cuentasService(c, client), *c.make<MonedasService>(client)));
         }},
        {"/cuentas-contables/ver/:id", Guard::key("cuentas_contables.ver"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             // With a single service there is no client to share, so it is passed straight
             // through.
             return inShell(c, new VerCuentaContableScreen(cuentasService(c, pageClient(c)), id));
         }},
        {"/cuentas-contables/editar/:id", Guard::key("cuentas_contables.editar"),
         [](PageContext& c) -> QWidget* {
             const qint64 id = c.id();
             HttpClient& client = pageClient(c);
             // Which service is made first is left open by C++, and it does not matter because
             // each depends on the client alone.
             return inShell(c, new EditarCuentaContableScreen(cuentasService(c, client), *c.make<MonedasService>(client), id));
         }},

        {"/asientos", Guard::key("asientos.ver"), recordLista<AsientosService, AsientosScreen>()},
        {"/asientos/nuevo", Guard::key("asientos.crear"),
         [](PageContext& c) -> QWidget* {
             // The entry and the chart's choices on one client.
             HttpClient& client = pageClient(c);
             // The form takes the entries service first and the accounts service second; the
             // latter has to come from cuentasService to get its path.
             return inShell(c, new CrearAsientoScreen(*c.make<AsientosService>(client), cuentasService(c, client)));
         }},
        {"/asientos/ver/:id", Guard::key("asientos.ver"), recordPorId<AsientosService, VerAsientoScreen>()},
        {"/asientos/editar/:id", Guard::key("asientos.editar"),
         [](PageContext& c) -> QWidget* {
             // The journal entry's id, not an account's, although the form also gets the accounts
             // service.
             const qint64 id = c.id();
             HttpClient& client = pageClient(c);
             // The same pair of services as in the creation form, with the id as the third
             // argument; a change to that pair belongs in both rows.
             return inShell(c, new EditarAsientoScreen(*c.make<AsientosService>(client), cuentasService(c, client), id));
         }},

        {"/periodos-contables", Guard::key("periodos_contables.ver"),
         [](PageContext& c) -> QWidget* {
             // Only the list of periods takes a session view; the creation, detail and edit
             // screens get the service, and the last two an id as well.
             const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
             return inShell(c, new PeriodosContablesScreen(periodosService(c), session));
         }},
        {"/periodos-contables/nuevo", Guard::key("periodos_contables.crear"),
         [](PageContext& c) -> QWidget* { return inShell(c, new CrearPeriodoContableScreen(periodosService(c))); }},
        {"/periodos-contables/ver/:id", Guard::key("periodos_contables.ver"),
         [](PageContext& c) -> QWidget* {
             // Held in a local so that it is read before periodosService makes anything; as two
             // arguments of one call, their order would be open.
             const qint64 id = c.id();
             return inShell(c, new VerPeriodoContableScreen(periodosService(c), id));
         }},
        {"/periodos-contables/editar/:id", Guard::key("periodos_contables.editar"),
         [](PageContext& c) -> QWidget* {
             // The same order as in the detail page: first the id, then the service, then the
             // screen.
             const qint64 id = c.id();
             return inShell(c, new EditarPeriodoContableScreen(periodosService(c), id));
         }},

        {"/balances", Guard::key("balances.ver"), recordLista<BalancesService, BalancesScreen>()},
        {"/balances/nuevo", Guard::key("balances.crear"), recordCrear<BalancesService, CrearBalanceScreen>()},
        {"/balances/ver/:id", Guard::key("balances.ver"), recordPorId<BalancesService, VerBalanceScreen>()},
        {"/balances/editar/:id", Guard::key("balances.editar"), recordPorId<BalancesService, EditarBalanceScreen>()},
    };
}
