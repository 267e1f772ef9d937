#include "router/record_routes.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/rrhh/beneficios/beneficios_screens.h"
#include "screens/rrhh/comisiones/comisiones_screen.h"
#include "screens/rrhh/contratos/contratos_screens.h"
#include "screens/rrhh/deducciones/deducciones_screens.h"
#include "screens/rrhh/departamentos/departamentos_screens.h"
#include "screens/rrhh/empleados/empleado_form_screens.h"
#include "screens/rrhh/empleados/empleados_screen.h"
#include "screens/rrhh/puestos/puestos_screens.h"
#include "services/beneficios_service.h"
#include "services/comisiones_service.h"
#include "services/contratos_service.h"
#include "services/deducciones_service.h"
#include "services/departamentos_service.h"
#include "services/empleados_service.h"
#include "services/monedas_service.h"
#include "services/puestos_service.h"

using namespace route;

namespace {

// The list also learns the signed-in user's branch: an administrator starts on it.
QWidget* empleadosLista(PageContext& c) {
    const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
    const std::optional<User>& user = c.session()->user();
    auto& service = *c.make<EmpleadosService>(pageClient(c));
    return inShell(c, new EmpleadosScreen(service, session, user ? user->sucursalId : std::nullopt));
}

// The position forms list the departments over the same client.
QWidget* puestoCrear(PageContext& c) {
    HttpClient& client = pageClient(c);
    auto& puestos = *c.make<PuestosService>(client);
    return inShell(c, new CrearPuestoScreen(puestos, *c.make<DepartamentosService>(client)));
}
QWidget* puestoEditar(PageContext& c) {
    const qint64 id = c.id();
    HttpClient& client = pageClient(c);
    auto& puestos = *c.make<PuestosService>(client);
    return inShell(c, new EditarPuestoScreen(puestos, *c.make<DepartamentosService>(client), id));
}

QWidget* contratosLista(PageContext& c) {
    const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
    const std::optional<qint64> empleado = c.state().queryInt(QStringLiteral("empleado_id"));
    auto& service = *c.make<ContratosService>(pageClient(c));
    return inShell(c, new ContratosScreen(service, session, empleado));
}

// The contract forms: four services over one client ("/contratos/nuevo" takes the
// route's employee, "/contratos/editar/:id" the contract).
QWidget* contratoFormulario(PageContext& c) {
    const bool edicion = c.state().params.contains(QStringLiteral("id"));
    const qint64 id = edicion ? c.id() : 0;
    const std::optional<qint64> empleado = c.state().queryInt(QStringLiteral("empleado_id"));
    HttpClient& client = pageClient(c);
    auto& contratos = *c.make<ContratosService>(client);
    auto& empleados = *c.make<EmpleadosService>(client);
    auto& puestos = *c.make<PuestosService>(client);
    auto& monedas = *c.make<MonedasService>(client);
    if (edicion) return inShell(c, new EditarContratoScreen(contratos, empleados, puestos, monedas, id));
    return inShell(c, new CrearContratoScreen(contratos, empleados, puestos, monedas, empleado));
}

QWidget* comisionesLista(PageContext& c) {
    const std::optional<qint64> empleado = c.state().queryInt(QStringLiteral("empleado_id"));
    auto& service = *c.make<ComisionesService>(pageClient(c));
    return inShell(c, new ComisionesScreen(service, empleado));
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

        {"/departamentos", Guard::key("departamentos.ver"), recordLista<DepartamentosService, DepartamentosScreen>()},
        {"/departamentos/nuevo", Guard::key("departamentos.crear"),
         recordCrear<DepartamentosService, CrearDepartamentoScreen>()},
        {"/departamentos/ver/:id", Guard::key("departamentos.ver"),
         recordPorId<DepartamentosService, VerDepartamentoScreen>()},
        {"/departamentos/editar/:id", Guard::key("departamentos.editar"),
         recordPorId<DepartamentosService, EditarDepartamentoScreen>()},

        {"/puestos", Guard::key("puestos.ver"), recordLista<PuestosService, PuestosScreen>()},
        {"/puestos/nuevo", Guard::key("puestos.crear"), puestoCrear},
        {"/puestos/ver/:id", Guard::key("puestos.ver"), recordPorId<PuestosService, VerPuestoScreen>()},
        {"/puestos/editar/:id", Guard::key("puestos.editar"), puestoEditar},

        {"/contratos", Guard::key("contratos.ver"), contratosLista},
        {"/contratos/nuevo", Guard::key("contratos.crear"), contratoFormulario},
        {"/contratos/ver/:id", Guard::key("contratos.ver"), recordPorId<ContratosService, VerContratoScreen>()},
        {"/contratos/editar/:id", Guard::key("contratos.editar"), contratoFormulario},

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

        {"/comisiones", Guard::key("comisiones.ver"), comisionesLista},
    };
}
