#include "router/record_routes.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/rrhh/beneficios/beneficios_screens.h"
#include "screens/rrhh/deducciones/deducciones_screens.h"
#include "screens/rrhh/empleados/empleado_form_screens.h"
#include "screens/rrhh/empleados/empleados_screen.h"
#include "services/beneficios_service.h"
#include "services/deducciones_service.h"
#include "services/empleados_service.h"

using namespace route;

namespace {

// The list also learns the signed-in user's branch: an administrator starts on it.
QWidget* empleadosLista(PageContext& c) {
    const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
    const std::optional<User>& user = c.session()->user();
    auto& service = *c.make<EmpleadosService>(pageClient(c));
    return inShell(c, new EmpleadosScreen(service, session, user ? user->sucursalId : std::nullopt));
}

}  // namespace

std::vector<RouteDef> rrhhRoutes() {
    const Arg empleado = queryInt("empleado_id");
    return {
        {"/empleados", Guard::key("empleados.ver"), empleadosLista},
        {"/empleados/nuevo", Guard::key("empleados.crear"), recordCrear<EmpleadosService, CrearEmpleadoScreen>()},
        {"/empleados/ver/:id", Guard::key("empleados.ver"),
         pending("VerEmpleadoScreen", {service("EmpleadosService"), id()})},
        {"/empleados/editar/:id", Guard::key("empleados.editar"),
         recordPorId<EmpleadosService, EditarEmpleadoScreen>()},

        {"/departamentos", Guard::key("departamentos.ver"),
         pending("DepartamentosScreen", {service("DepartamentosService"), session()})},
        {"/departamentos/nuevo", Guard::key("departamentos.crear"),
         pending("CrearDepartamentoScreen", {service("DepartamentosService")})},
        {"/departamentos/ver/:id", Guard::key("departamentos.ver"),
         pending("VerDepartamentoScreen", {service("DepartamentosService"), id()})},
        {"/departamentos/editar/:id", Guard::key("departamentos.editar"),
         pending("EditarDepartamentoScreen", {service("DepartamentosService"), id()})},

        {"/puestos", Guard::key("puestos.ver"), pending("PuestosScreen", {service("PuestosService"), session()})},
        {"/puestos/nuevo", Guard::key("puestos.crear"),
         pending("CrearPuestoScreen", {service("PuestosService"), service("DepartamentosService")})},
        {"/puestos/ver/:id", Guard::key("puestos.ver"), pending("VerPuestoScreen", {service("PuestosService"), id()})},
        {"/puestos/editar/:id", Guard::key("puestos.editar"),
         pending("EditarPuestoScreen", {service("PuestosService"), service("DepartamentosService"), id()})},

        {"/contratos", Guard::key("contratos.ver"),
         pending("ContratosScreen", {service("ContratosService"), session(), empleado})},
        {"/contratos/nuevo", Guard::key("contratos.crear"),
         pending("CrearContratoScreen", {service("ContratosService"), service("EmpleadosService"),
                                         service("PuestosService"), service("MonedasService"), empleado})},
        {"/contratos/ver/:id", Guard::key("contratos.ver"),
         pending("VerContratoScreen", {service("ContratosService"), id()})},
        {"/contratos/editar/:id", Guard::key("contratos.editar"),
         pending("EditarContratoScreen", {service("ContratosService"), service("EmpleadosService"),
                                          service("PuestosService"), service("MonedasService"), id()})},

        {"/planillas", Guard::key("planillas.ver"),
         pending("PlanillasScreen", {service("PlanillasService"), session()})},
        {"/planillas/nuevo", Guard::key("planillas.crear"),
         pending("CrearPlanillaScreen", {service("PlanillasService"), session()})},
        {"/planillas/ver/:id", Guard::key("planillas.ver"),
         pending("VerPlanillaScreen", {service("PlanillasService"), id()})},
        {"/planillas/editar/:id", Guard::key("planillas.editar"),
         pending("EditarPlanillaScreen", {service("PlanillasService"), id()})},

        {"/asistencias", Guard::key("asistencias.ver"),
         pending("AsistenciasScreen", {service("AsistenciasService"), session(), empleado})},
        {"/asistencias/nuevo", Guard::key("asistencias.crear"),
         pending("CrearAsistenciaScreen", {service("AsistenciasService"), service("EmpleadosService"), empleado})},
        {"/asistencias/ver/:id", Guard::key("asistencias.ver"),
         pending("VerAsistenciaScreen", {service("AsistenciasService"), id()})},
        {"/asistencias/editar/:id", Guard::key("asistencias.editar"),
         pending("EditarAsistenciaScreen", {service("AsistenciasService"), service("EmpleadosService"), id()})},

        {"/vacaciones", Guard::key("vacaciones.ver"),
         pending("VacacionesScreen", {service("VacacionesService"), session(), empleado})},
        {"/vacaciones/nuevo", Guard::key("vacaciones.crear"),
         pending("CrearVacacionScreen", {service("VacacionesService"), service("EmpleadosService"), empleado})},
        {"/vacaciones/ver/:id", Guard::key("vacaciones.ver"),
         pending("VerVacacionScreen", {service("VacacionesService"), id()})},
        {"/vacaciones/editar/:id", Guard::key("vacaciones.editar"),
         pending("EditarVacacionScreen", {service("VacacionesService"), service("EmpleadosService"), id()})},

        {"/deducciones", Guard::key("deducciones.ver"), recordLista<DeduccionesService, DeduccionesScreen>()},
        {"/deducciones/nuevo", Guard::key("deducciones.crear"), recordCrear<DeduccionesService, CrearDeduccionScreen>()},
        {"/deducciones/ver/:id", Guard::key("deducciones.ver"), recordPorId<DeduccionesService, VerDeduccionScreen>()},
        {"/deducciones/editar/:id", Guard::key("deducciones.editar"),
         recordPorId<DeduccionesService, EditarDeduccionScreen>()},

        {"/beneficios", Guard::key("beneficios.ver"), recordLista<BeneficiosService, BeneficiosScreen>()},
        {"/beneficios/nuevo", Guard::key("beneficios.crear"), recordCrear<BeneficiosService, CrearBeneficioScreen>()},
        {"/beneficios/ver/:id", Guard::key("beneficios.ver"), recordPorId<BeneficiosService, VerBeneficioScreen>()},
        {"/beneficios/editar/:id", Guard::key("beneficios.editar"),
         recordPorId<BeneficiosService, EditarBeneficioScreen>()},

        {"/comisiones", Guard::key("comisiones.ver"),
         pending("ComisionesScreen", {service("ComisionesService"), empleado})},
    };
}
