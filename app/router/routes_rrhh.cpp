/*
 * Builds the route table for the staff pages, from employees and positions to contracts, payrolls,
 * attendance, vacations and commissions. Plain pages use the shared recordLista, recordCrear and
 * recordPorId builders. The functions and templates above the table cover pages that need more:
 * the session, a second service, or an employee named in the query. They follow one path: read the
 * route and session, make the services over the page's client, construct the screen and return it
 * through inShell. Some of them serve both the creation and the edit route and choose the form by
 * whether the path carries an id.
 */
#include "router/record_routes.h"
#include "router/route_builders.h"
#include "router/route_table.h"
#include "screens/rrhh/asistencias/asistencias_screens.h"
#include "screens/rrhh/beneficios/beneficios_screens.h"
#include "screens/rrhh/comisiones/comisiones_screen.h"
#include "screens/rrhh/contratos/contratos_screens.h"
#include "screens/rrhh/deducciones/deducciones_screens.h"
#include "screens/rrhh/departamentos/departamentos_screens.h"
#include "screens/rrhh/empleados/empleado_form_screens.h"
#include "screens/rrhh/empleados/empleados_screen.h"
#include "screens/rrhh/empleados/ver_empleado_screen.h"
#include "screens/rrhh/planillas/planillas_screens.h"
#include "screens/rrhh/puestos/puestos_screens.h"
#include "screens/rrhh/vacaciones/vacaciones_screens.h"
#include "services/asistencias_service.h"
#include "services/beneficios_service.h"
#include "services/comisiones_service.h"
#include "services/contratos_service.h"
#include "services/deducciones_service.h"
#include "services/departamentos_service.h"
#include "services/empleados_service.h"
#include "services/monedas_service.h"
#include "services/planillas_service.h"
#include "services/puestos_service.h"
#include "services/vacaciones_service.h"

using namespace route;

namespace {

// The list also learns the signed-in user's branch: an administrator starts on it.
QWidget* empleadosLista(PageContext& c) {
    const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
    // A reference to the session's own optional, so the user is not copied; it is read only while
    // the page is being built.
    const std::optional<User>& user = c.session()->user();
    auto& service = *c.make<EmpleadosService>(pageClient(c));
    // An administrator without a branch and a session without a user look the same to the screen:
    // both give an empty value.
    return inShell(c, new EmpleadosScreen(service, session, user ? user->sucursalId : std::nullopt));
}

// The position forms list the departments over the same client.
QWidget* puestoCrear(PageContext& c) {
    HttpClient& client = pageClient(c);
    auto& puestos = *c.make<PuestosService>(client);
    // Departments are needed only to fill the form, so their service is made in place, after the
    // positions service it accompanies.
    return inShell(c, new CrearPuestoScreen(puestos, *c.make<DepartamentosService>(client)));
}
QWidget* puestoEditar(PageContext& c) {
    // "/puestos/editar/4" gives 4 here; apart from this id, the edit form gets the same two
    // services as the creation form.
    const qint64 id = c.id();
    HttpClient& client = pageClient(c);
    auto& puestos = *c.make<PuestosService>(client);
    return inShell(c, new EditarPuestoScreen(puestos, *c.make<DepartamentosService>(client), id));
}

// The contract forms: four services over one client ("/contratos/nuevo" takes the
// route's employee, "/contratos/editar/:id" the contract).
QWidget* contratoFormulario(PageContext& c) {
    // The presence of the "id" parameter alone decides the mode: "/contratos/editar/12" has one
    // and opens the edit form, "/contratos/nuevo" has none and opens the creation form. A new
    // route to this function must keep to that rule.
    const bool edicion = c.state().params.contains(QStringLiteral("id"));
    // c.id() is asked only when the segment exists. The 0 is a filler that no screen receives,
    // because the id is used in the edit branch alone.
    const qint64 id = edicion ? c.id() : 0;
    // Read in both modes but used only for a new contract: "/contratos/editar/12?empleado_id=5"
    // edits contract 12 and ignores the 5.
    const std::optional<qint64> empleado = c.state().queryInt(QStringLiteral("empleado_id"));
    HttpClient& client = pageClient(c);
    auto& contratos = *c.make<ContratosService>(client);
    auto& empleados = *c.make<EmpleadosService>(client);
    auto& puestos = *c.make<PuestosService>(client);
    auto& monedas = *c.make<MonedasService>(client);
    if (edicion) return inShell(c, new EditarContratoScreen(contratos, empleados, puestos, monedas, id));
    return inShell(c, new CrearContratoScreen(contratos, empleados, puestos, monedas, empleado));
}

// A list of one employee's records when the query names one ("/asistencias?empleado_id=5").
template <class Service, class Screen>
RouteBuilder listaPorEmpleado() {
    // Service and Screen are fixed when the table is compiled, so the lambda captures nothing.
    // Screen must accept the service, the session view and the optional employee, in that order.
    return [](PageContext& c) -> QWidget* {
        const SessionView& session = *c.make<AuthSessionView<AuthService>>(*c.session());
        // An empty value here stands for a list that is not narrowed to one employee.
        const std::optional<qint64> empleado = c.state().queryInt(QStringLiteral("empleado_id"));
        auto& service = *c.make<Service>(pageClient(c));
        return inShell(c, new Screen(service, session, empleado));
    };
}

// The attendance and vacation forms: the resource's service and the employees over one
// client ("/nuevo" takes the query's employee, "/editar/:id" the record).
template <class Service, class Crear, class Editar>
RouteBuilder formularioConEmpleados() {
    // Both routes of a resource use the same template arguments, so this lambda knows both forms
    // and picks one for each page. Crear takes an optional employee as its third argument, Editar
    // a record id.
    return [](PageContext& c) -> QWidget* {
        const bool edicion = c.state().params.contains(QStringLiteral("id"));
        // As in the contract forms, the 0 only fills the variable when there is no id, and it does
        // not reach a screen.
        const qint64 id = edicion ? c.id() : 0;
        const std::optional<qint64> empleado = c.state().queryInt(QStringLiteral("empleado_id"));
        HttpClient& client = pageClient(c);
        auto& service = *c.make<Service>(client);
        auto& empleados = *c.make<EmpleadosService>(client);
        // The edit form is not given the query's employee; the record id is all it starts from.
        if (edicion) return inShell(c, new Editar(service, empleados, id));
        return inShell(c, new Crear(service, empleados, empleado));
    };
}

// The payroll's responsible user is the signed-in one, asked when the form saves.
QWidget* planillaCrear(PageContext& c) {
    // The pointer is what the callback below captures, so the AuthService has to live for as long
    // as the screen may call it.
    const AuthService* auth = c.session();
    auto& service = *c.make<PlanillasService>(pageClient(c));
    // The form gets a function and not a fixed id. If user 7 is signed in when the page opens and
    // user 9 when it saves, the callback gives 9. Capturing the id here would freeze it at 7.
    return inShell(c, new CrearPlanillaScreen(service, [auth]() -> std::optional<qint64> {
                       const std::optional<User>& user = auth->user();
                       // Gives an empty value both when nobody is signed in and when the user has
                       // no id, so the form must be ready for a missing responsible user.
                       return user ? user->id : std::nullopt;
                   }));
}

QWidget* comisionesLista(PageContext& c) {
    // This list takes the optional employee too, but its screen has no session view parameter,
    // which is why it does not use listaPorEmpleado.
    const std::optional<qint64> empleado = c.state().queryInt(QStringLiteral("empleado_id"));
    auto& service = *c.make<ComisionesService>(pageClient(c));
    return inShell(c, new ComisionesScreen(service, empleado));
}

}  // namespace

std::vector<RouteDef> rrhhRoutes() {
    // Functions such as puestoCrear are builders themselves and stand here without parentheses,
    // while the templates are called to return one. contratoFormulario appears twice under
    // different guards, so the key, not the function, separates who may create a contract from who
    // may edit one. The attendance and vacation forms follow the same pattern. Editing a payroll
    // goes through recordPorId, since only the creation form is given the responsible-user
    // callback.
    return {
        {"/empleados", Guard::key("empleados.ver"), empleadosLista},
        {"/empleados/nuevo", Guard::key("empleados.crear"), recordCrear<EmpleadosService, CrearEmpleadoScreen>()},
        {"/empleados/ver/:id", Guard::key("empleados.ver"), recordPorId<EmpleadosService, VerEmpleadoScreen>()},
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

        {"/contratos", Guard::key("contratos.ver"), listaPorEmpleado<ContratosService, ContratosScreen>()},
        {"/contratos/nuevo", Guard::key("contratos.crear"), contratoFormulario},
        {"/contratos/ver/:id", Guard::key("contratos.ver"), recordPorId<ContratosService, VerContratoScreen>()},
        {"/contratos/editar/:id", Guard::key("contratos.editar"), contratoFormulario},

        {"/planillas", Guard::key("planillas.ver"), recordLista<PlanillasService, PlanillasScreen>()},
        {"/planillas/nuevo", Guard::key("planillas.crear"), planillaCrear},
        {"/planillas/ver/:id", Guard::key("planillas.ver"), recordPorId<PlanillasService, VerPlanillaScreen>()},
        {"/planillas/editar/:id", Guard::key("planillas.editar"), recordPorId<PlanillasService, EditarPlanillaScreen>()},

        {"/asistencias", Guard::key("asistencias.ver"), listaPorEmpleado<AsistenciasService, AsistenciasScreen>()},
        {"/asistencias/nuevo", Guard::key("asistencias.crear"),
         formularioConEmpleados<AsistenciasService, CrearAsistenciaScreen, EditarAsistenciaScreen>()},
        {"/asistencias/ver/:id", Guard::key("asistencias.ver"), recordPorId<AsistenciasService, VerAsistenciaScreen>()},
        {"/asistencias/editar/:id", Guard::key("asistencias.editar"),
         formularioConEmpleados<AsistenciasService, CrearAsistenciaScreen, EditarAsistenciaScreen>()},

        {"/vacaciones", Guard::key("vacaciones.ver"), listaPorEmpleado<VacacionesService, VacacionesScreen>()},
        {"/vacaciones/nuevo", Guard::key("vacaciones.crear"),
         formularioConEmpleados<VacacionesService, CrearVacacionScreen, EditarVacacionScreen>()},
        {"/vacaciones/ver/:id", Guard::key("vacaciones.ver"), recordPorId<VacacionesService, VerVacacionScreen>()},
        {"/vacaciones/editar/:id", Guard::key("vacaciones.editar"),
         formularioConEmpleados<VacacionesService, CrearVacacionScreen, EditarVacacionScreen>()},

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
