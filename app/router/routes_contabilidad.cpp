#include "router/route_builders.h"
#include "router/route_table.h"

using namespace route;

std::vector<RouteDef> contabilidadRoutes() {
    // The ledger-account and accounting-period clients also carry their resource path.
    const Arg cuentas = service("CuentasContablesService(\"/cuentas-contables\")");
    const Arg periodos = service("PeriodosContablesService(\"/periodos-contables\")");
    return {
        {"/monedas", Guard::key("monedas.ver"), pending("MonedasScreen", {service("MonedasService"), session()})},
        {"/monedas/nueva", Guard::key("monedas.crear"), pending("CrearMonedaScreen", {service("MonedasService")})},
        {"/monedas/ver/:id", Guard::key("monedas.ver"), pending("VerMonedaScreen", {service("MonedasService"), id()})},
        {"/monedas/editar/:id", Guard::key("monedas.editar"),
         pending("EditarMonedaScreen", {service("MonedasService"), id()})},

        {"/cai", Guard::key("cai.ver"), pending("CaiScreen", {service("CaiService"), session()})},
        {"/cai/nuevo", Guard::key("cai.crear"),
         pending("CrearCaiScreen", {service("CaiService"), service("SucursalesService")})},
        {"/cai/ver/:id", Guard::key("cai.ver"), pending("VerCaiScreen", {service("CaiService"), id()})},
        {"/cai/editar/:id", Guard::key("cai.editar"),
         pending("EditarCaiScreen", {service("CaiService"), service("SucursalesService"), id()})},

        // Taxes have no detail route.
        {"/impuestos", Guard::key("impuestos.ver"),
         pending("ImpuestosScreen", {service("ImpuestosService"), session()})},
        {"/impuestos/nuevo", Guard::key("impuestos.crear"),
         pending("CrearImpuestoScreen", {service("ImpuestosService")})},
        {"/impuestos/editar/:id", Guard::key("impuestos.editar"),
         pending("EditarImpuestoScreen", {service("ImpuestosService"), id()})},

        {"/cuentas-contables", Guard::key("cuentas_contables.ver"),
         pending("CuentasContablesScreen", {cuentas, session()})},
        {"/cuentas-contables/nueva", Guard::key("cuentas_contables.crear"),
         pending("CrearCuentaContableScreen", {cuentas, service("MonedasService")})},
        {"/cuentas-contables/ver/:id", Guard::key("cuentas_contables.ver"),
         pending("VerCuentaContableScreen", {cuentas, id()})},
        {"/cuentas-contables/editar/:id", Guard::key("cuentas_contables.editar"),
         pending("EditarCuentaContableScreen", {cuentas, service("MonedasService"), id()})},

        {"/asientos", Guard::key("asientos.ver"), pending("AsientosScreen", {service("AsientosService"), session()})},
        {"/asientos/nuevo", Guard::key("asientos.crear"),
         pending("CrearAsientoScreen", {service("AsientosService"), cuentas})},
        {"/asientos/ver/:id", Guard::key("asientos.ver"),
         pending("VerAsientoScreen", {service("AsientosService"), id()})},
        {"/asientos/editar/:id", Guard::key("asientos.editar"),
         pending("EditarAsientoScreen", {service("AsientosService"), cuentas, id()})},

        {"/periodos-contables", Guard::key("periodos_contables.ver"),
         pending("PeriodosContablesScreen", {periodos, session()})},
        {"/periodos-contables/nuevo", Guard::key("periodos_contables.crear"),
         pending("CrearPeriodoContableScreen", {periodos})},
        {"/periodos-contables/ver/:id", Guard::key("periodos_contables.ver"),
         pending("VerPeriodoContableScreen", {periodos, id()})},
        {"/periodos-contables/editar/:id", Guard::key("periodos_contables.editar"),
         pending("EditarPeriodoContableScreen", {periodos, id()})},

        {"/balances", Guard::key("balances.ver"), pending("BalancesScreen", {service("BalancesService"), session()})},
        {"/balances/nuevo", Guard::key("balances.crear"),
         pending("CrearBalanceScreen", {service("BalancesService")})},
        {"/balances/ver/:id", Guard::key("balances.ver"),
         pending("VerBalanceScreen", {service("BalancesService"), id()})},
        {"/balances/editar/:id", Guard::key("balances.editar"),
         pending("EditarBalanceScreen", {service("BalancesService"), id()})},
    };
}
