/*
 * Configures the record kit for attendance: a list, a form that both creates and edits, and a
 * detail view. Rows travel as JSON, and the label functions turn them into the list's text and
 * also feed its search. On saving, the form's JSON is converted to an AsistenciaDatos before it
 * reaches the service. The callbacks hold the services by reference, so these must outlive the
 * screens.
 */
#include "screens/rrhh/asistencias/asistencias_screens.h"

#include <QLocale>
#include <QTime>

#include "core/json_cast.h"
#include "core/record_values.h"
#include "models/json_readers.h"
#include "screens/rrhh/rrhh_formularios.h"
#include "services/asistencias_service.h"
#include "services/empleados_service.h"
#include "widgets/records/record_familias.h"

namespace {

// Null becomes no value, which keeps a time left out apart from one sent as text.
std::optional<QString> asistenciaHora(const Json& v) {
    return v.is_null() ? std::nullopt : std::optional<QString>(json_readers::textForm(v));
}

// An employee id that is missing or does not read as an integer becomes 0. The two times may be
// absent, while the status and the date are plain text.
AsistenciaDatos asistenciaDatos(const Json& v) {
    AsistenciaDatos d;
    d.empleadoId = rrhh_formularios::enteroDeTexto(fieldOrNull(v, "empleado_id")).value_or(0);
    d.estado = json_readers::textAt(v, "estado");
    d.fecha = json_readers::textAt(v, "fecha");
    d.horaEntrada = asistenciaHora(fieldOrNull(v, "hora_entrada"));
    d.horaSalida = asistenciaHora(fieldOrNull(v, "hora_salida"));
    return d;
}

}  // namespace

namespace {
// The list, the form and the view all apply this one record, so a change here reaches the three of
// them together.
const RecordNombre kAsistenciaNombre{QStringLiteral("asistencia"), QStringLiteral("asistencias"),
                                     RecordNombre::Femenino, RecordNombre::Familia::Nomina, QStringLiteral("asistencias")};
}  // namespace

namespace asistencias_screens {

QString empleadoLabel(const Json& row) { return rrhh_formularios::nombreEmpleado(fieldOrNull(row, "empleado")); }

QString fechaLabel(const Json& row) {
    return record_values::fechaTexto(fieldOrNull(row, "fecha"), record_values::FormatoFecha::Dia);
}

// Null is tested before the text form is taken, so a missing time and a blank one both end as the
// dash.
QString horaLabel(const Json& value) {
    const QString text = value.is_null() ? QString() : json_readers::textForm(value).trimmed();
    if (text.isEmpty()) return QStringLiteral("-");
    const std::optional<record_values::HoraMinuto> h = record_values::parseTime(value);
    // The range is tested before formatting because QLocale gives an empty string for an invalid
    // QTime: 25:70 would leave the cell blank instead of showing what was stored.
    if (!h || !QTime::isValid(h->hora, h->minuto, 0)) return text;
    // Built once, on the first call, and fixed to Spanish, so the system's locale does not change
    // the column.
    static const QLocale espanol(QLocale::Spanish);
    return espanol.toString(QTime(h->hora, h->minuto), QLocale::ShortFormat);
}

RecordListConfig lista(AsistenciasService& service, std::optional<qint64> empleadoId) {
    RecordListConfig c;
    record_familias::aplicar(c, kAsistenciaNombre);
    rrhh_formularios::listaDeEmpleado(c, empleadoId, &empleadoLabel);
    c.eliminar.pregunta = QStringLiteral("¿Seguro que deseas eliminar este registro?");
    c.acciones.iconos = true;
    // Appended, not assigned: columns put there by the calls above stay in front, so those calls
    // must come first.
    c.columnas << QList<RowsTableModel::Column>{
        {QStringLiteral("Fecha"), &fechaLabel},
        {QStringLiteral("Entrada"), [](const Json& r) { return horaLabel(fieldOrNull(r, "hora_entrada")); }},
        {QStringLiteral("Salida"), [](const Json& r) { return horaLabel(fieldOrNull(r, "hora_salida")); }},
        record_columns::texto(QStringLiteral("Estado"), "estado"),
    };
    // The shown date is searched, not the sent one: "05/2024" finds May 2024, "2024-05" does not.
    c.busqueda.textos = [](const Json& r) {
        return QStringList{empleadoLabel(r), fechaLabel(r), json_readers::textAt(r, "estado")};
    };
    // No employee is passed to the service, so narrowing the list to `empleadoId` rests on what
    // listaDeEmpleado set up above.
    c.filas.listarTodo = [&service] { return service.listarAsistencias(); };
    c.eliminar.enviar = [&service](qint64 id) { return service.eliminarAsistencia(id); };
    return c;
}

RecordFormConfig formulario(AsistenciasService& service, EmpleadosService& empleados, bool edicion) {
    using K = RecordField::Kind;
    RecordFormConfig c;
    record_familias::aplicar(c, kAsistenciaNombre);
    RecordField entrada{K::Time, "hora_entrada", QStringLiteral("Hora entrada")};
    // The same dash that horaLabel shows in the list for a missing time.
    entrada.marcador = QStringLiteral("-");
    entrada.horaInicial = QTime(8, 0);
    RecordField salida{K::Time, "hora_salida", QStringLiteral("Hora salida")};
    salida.marcador = QStringLiteral("-");
    salida.horaInicial = QTime(17, 0);
    // The last argument checks the form's values: it returns the message to show, or an empty
    // string when there is nothing to report. It tests the date for null and does not look at its
    // text. The four status words go to the service exactly as written here, since asistenciaDatos
    // copies them unchanged.
    rrhh_formularios::formularioDeEmpleado(
        c, empleados, edicion,
        {rrhh_formularios::diaDeEmpleado("fecha", QStringLiteral("Fecha *")), entrada, salida,
         record_fields::eleccion("estado", QStringLiteral("Estado *"),
                                 {QStringLiteral("presente"), QStringLiteral("ausente"), QStringLiteral("permiso"),
                                  QStringLiteral("vacaciones")})},
        [](const Json& v) { return fieldOrNull(v, "fecha").is_null() ? QStringLiteral("Seleccione fecha") : QString(); });
    c.textos.tituloCrear = QStringLiteral("Nueva asistencia");
    c.textos.tituloEditar = QStringLiteral("Editar asistencia #");
    c.botones.flecha = RecordFormConfig::Flecha::Ninguna;
    c.botones.iconoGuardar = QStringLiteral("save");
    c.obtener = [&service](qint64 id) { return service.obtenerAsistencia(id); };
    // Creating and updating both go through asistenciaDatos, so a field added there is sent by the
    // two; the update differs just in its id.
    c.guardado.crear = [&service](Json v) { return service.crearAsistencia(asistenciaDatos(v)); };
    c.guardado.actualizar = [&service](qint64 id, Json v) { return service.actualizarAsistencia(id, asistenciaDatos(v)); };
    return c;
}

// Only the employee goes through a list label here, so a change to fechaLabel or horaLabel does
// not reach this view.
RecordViewConfig detalle(AsistenciasService& service) {
    RecordViewConfig c;
    record_familias::aplicar(c, kAsistenciaNombre);
    // The stored values as they came, unformatted.
    c.filas = {{QStringLiteral("Empleado"), &empleadoLabel},
               record_rows::texto(QStringLiteral("Fecha"), "fecha"),
               record_rows::texto(QStringLiteral("Entrada"), "hora_entrada"),
               record_rows::texto(QStringLiteral("Salida"), "hora_salida"),
               record_rows::texto(QStringLiteral("Estado"), "estado")};
    c.obtener = [&service](qint64 id) { return service.obtenerAsistencia(id); };
    return c;
}

}  // namespace asistencias_screens

// The configuration is complete before the base is built; `empleadoId` is used for nothing else in
// this class.
AsistenciasScreen::AsistenciasScreen(AsistenciasService& service, const SessionView& session,
                                     std::optional<qint64> empleadoId, QWidget* parent)
    : RecordListScreen(asistencias_screens::lista(service, empleadoId), session, parent) {}

#include "moc_asistencias_screens.cpp"
