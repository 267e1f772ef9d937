/*
 * Configures the generic record screens for vacations: a list, optionally of one employee, a
 * create and edit form, and a view. Each builder starts from the family settings, lets the shared
 * employee helpers add their part where they apply, and then sets its own columns, fields and
 * service calls. The lambdas keep the service by reference, so it must outlive the screens built
 * from these configs.
 */
#include "screens/rrhh/vacaciones/vacaciones_screens.h"


#include "core/json_cast.h"
#include "core/record_values.h"
#include "models/json_readers.h"
#include "screens/rrhh/rrhh_formularios.h"
#include "services/empleados_service.h"
#include "services/vacaciones_service.h"
#include "widgets/records/record_familias.h"

namespace {

// The trimmed comment, none when nothing is left.
std::optional<QString> vacacionComentario(const Json& v) {
    const QString t = json_readers::textAt(v, "comentarios").trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QString vacacionTexto(const Json& v, const char* key) { return json_readers::textAt(v, key); }

}  // namespace

namespace {
// One set of names for the list, form and view; the feminine gender lets the family's texts agree
// with "vacación".
const RecordNombre kVacacionNombre{QStringLiteral("vacación"), QStringLiteral("vacaciones"),
                                   RecordNombre::Femenino, RecordNombre::Familia::Nomina, QStringLiteral("vacaciones")};
}  // namespace

namespace vacaciones_screens {

// Reads the embedded `empleado` object, not `empleado_id`; a row without that object gives an
// empty name.
QString empleadoLabel(const Json& row) { return rrhh_formularios::nombreEmpleado(fieldOrNull(row, "empleado")); }

// Formats a stored date as a day. The list's columns and its search both use it, so a search
// matches the date as the user sees it.
QString fechaLabel(const Json& row, const char* key) {
    return record_values::fechaTexto(fieldOrNull(row, key), record_values::FormatoFecha::Dia);
}

RecordListConfig lista(VacacionesService& service, std::optional<qint64> empleadoId) {
    RecordListConfig c;
    record_familias::aplicar(c, kVacacionNombre);
    // Must come before the columns are appended below, because it assigns `columnas` anew with
    // "ID" and "Empleado"; called later, it would drop the dates and the state.
    rrhh_formularios::listaDeEmpleado(c, empleadoId, &empleadoLabel);
    c.eliminar.pregunta = QStringLiteral("¿Seguro que deseas eliminar este registro?");
    c.acciones.iconos = true;
    c.columnas << QList<RowsTableModel::Column>{
        {QStringLiteral("Inicio"), [](const Json& r) { return fechaLabel(r, "fecha_inicio"); }},
        {QStringLiteral("Fin"), [](const Json& r) { return fechaLabel(r, "fecha_fin"); }},
        record_columns::texto(QStringLiteral("Estado"), "estado"),
    };
    c.busqueda.textos = [](const Json& r) {
        return QStringList{empleadoLabel(r), fechaLabel(r, "fecha_inicio"), fechaLabel(r, "fecha_fin"),
                           vacacionTexto(r, "estado")};
    };
    c.filas.listarTodo = [&service] { return service.listarVacaciones(); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarVacacion(id); };
    return c;
}

// Builds the create and edit forms from the same fields. The employee menu comes first, put there
// by formularioDeEmpleado, followed by the two dates, the state and the comments.
RecordFormConfig formulario(VacacionesService& service, EmpleadosService& empleados, bool edicion) {
    using K = RecordField::Kind;
    RecordFormConfig c;
    record_familias::aplicar(c, kVacacionNombre);
    RecordField fin = rrhh_formularios::diaDeEmpleado("fecha_fin", QStringLiteral("Fecha fin *"));
    // Refers to the start tile by its key, so the two must be renamed together.
    fin.abreEn = "fecha_inicio";
    RecordField estado = record_fields::eleccion(
        "estado", QStringLiteral("Estado"), {QStringLiteral("Solicitada"), QStringLiteral("Aprobada"), QStringLiteral("Rechazada")});
    rrhh_formularios::formularioDeEmpleado(
        c, empleados, edicion,
        {rrhh_formularios::diaDeEmpleado("fecha_inicio", QStringLiteral("Fecha inicio *")), fin, estado,
         {K::Lines, "comentarios", QStringLiteral("Comentarios")}},
        [](const Json& v) {
            // Either missing date is enough to stop the save: a start without an end gives
            // "Seleccione fechas". With both set, the empty text lets the save go on.
            const bool sinFechas = fieldOrNull(v, "fecha_inicio").is_null() || fieldOrNull(v, "fecha_fin").is_null();
            return sinFechas ? QStringLiteral("Seleccione fechas") : QString();
        });
    c.obtener = [&service](qint64 id) { return service.obtenerVacacion(id); };
    c.guardado.crear = [&service](Json v) {
        // The precheck has already refused a create with no employee, so the 0 is used only for a
        // value that does not read as a whole number.
        const qint64 empleadoId = rrhh_formularios::enteroDeTexto(fieldOrNull(v, "empleado_id")).value_or(0);
        return service.crearVacacion(empleadoId, vacacionTexto(v, "fecha_inicio"), vacacionTexto(v, "fecha_fin"),
                                     vacacionTexto(v, "estado"), vacacionComentario(v));
    };
    // The employee is not sent on an update: the edit form shows it in a disabled menu, so a
    // vacation stays with its employee. A comment left blank or holding only spaces is passed as
    // none, as on create.
    c.guardado.actualizar = [&service](qint64 id, Json v) {
        return service.actualizarVacacion(id, vacacionTexto(v, "fecha_inicio"), vacacionTexto(v, "fecha_fin"),
                                          vacacionTexto(v, "estado"), vacacionComentario(v));
    };
    return c;
}

// `id` goes only into the family settings; the loading lambda has its own parameter of that name
// and reads whichever record the kit asks for.
RecordViewConfig detalle(VacacionesService& service, qint64 id) {
    RecordViewConfig c;
    record_familias::aplicar(c, kVacacionNombre, id);
    // The dates as stored, not reformatted.
    c.filas = {{QStringLiteral("Empleado"), &empleadoLabel},
               record_rows::texto(QStringLiteral("Inicio"), "fecha_inicio"),
               record_rows::texto(QStringLiteral("Fin"), "fecha_fin"),
               record_rows::texto(QStringLiteral("Estado"), "estado"),
               record_rows::texto(QStringLiteral("Comentarios"), "comentarios")};
    c.obtener = [&service](qint64 id) { return service.obtenerVacacion(id); };
    return c;
}

}  // namespace vacaciones_screens

// Without `empleadoId` the list covers all employees; with one, the filter set up by
// listaDeEmpleado narrows it. The rows come from the same listarVacaciones call either way.
VacacionesScreen::VacacionesScreen(VacacionesService& service, const SessionView& session,
                                   std::optional<qint64> empleadoId, QWidget* parent)
    : RecordListScreen(vacaciones_screens::lista(service, empleadoId), session, parent) {}

#include "moc_vacaciones_screens.cpp"
