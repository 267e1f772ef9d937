/*
 * Holds what the forms and lists of an employee's records have in common: loading the employees,
 * naming them, and adding the shared fields, columns and checks to a config. The loaded employees
 * travel as an object under the key `empleados`, which FormularioConEmpleado unpacks to fill its
 * menu. The config helpers change a config that the caller has already begun, so they run after
 * its family settings.
 */
#include "screens/rrhh/rrhh_formularios.h"

#include "core/json_cast.h"
#include "core/record_replies.h"
#include "models/json_readers.h"
#include "screens/rrhh/contratos/contratos_screens.h"
#include "services/empleados_service.h"
#include "widgets/choice_field.h"
#include "widgets/records/record_list_screen.h"

namespace rrhh_formularios {

QCoro::Task<Json> cargarEmpleados(EmpleadosService& empleados) {
    // Every page: a staff beyond the first page stays reachable.
    auto todas = empleados.todosLosEmpleados();
    const Json rows = co_await std::move(todas);
    co_return record_replies::listaLocal(rows);
}

// The wrapping key `empleados` must match the one that FormularioConEmpleado's opcionesCargadas
// handler looks up; otherwise the menu stays without employees.
QCoro::Task<Json> opcionesEmpleados(EmpleadosService& empleados) {
    auto task = cargarEmpleados(empleados);
    Json lista = co_await std::move(task);
    co_return Json{{"empleados", std::move(lista)}};
}

QString nombreEmpleado(const Json& empleado) {
    if (!empleado.is_object()) return {};
    const Json* v = json_readers::firstField(empleado, {"nombre", "name", "nombres"});
    return v ? json_readers::textForm(*v) : QString();
}

std::optional<qint64> enteroDeTexto(const Json& value) {
    if (value.is_null()) return std::nullopt;
    return json_readers::parseInteger(json_readers::textForm(value));
}

// Replaces `columnas` instead of appending, so a caller adds its own columns after this call.
void listaDeEmpleado(RecordListConfig& c, std::optional<qint64> empleadoId,
                     std::function<QString(const Json&)> etiqueta) {
    c.textos.vacioEnTarjeta = true;
    c.tabla.barrasVisibles = true;
    c.columnas = {record_columns::texto(QStringLiteral("ID"), "id"), {QStringLiteral("Empleado"), etiqueta}};
    // `etiqueta` may be moved only here, since the "Empleado" column above has taken its copy; in
    // the reverse order that column could be left with an empty function.
    c.filtroEmpleado = record_filtros::empleado(empleadoId, std::move(etiqueta));
}

void formularioDeEmpleado(RecordFormConfig& c, EmpleadosService& empleados, bool edicion, QList<RecordField> campos,
                          std::function<QString(const Json&)> fechas) {
    c.textos.exitoNeutralEditar = true;
    const QString empleado = edicion ? QStringLiteral("Empleado") : QStringLiteral("Empleado *");
    c.campos = {{RecordField::Kind::Choice, "empleado_id", empleado}};
    c.campos << campos;
    c.listas.error = QStringLiteral("Error cargando empleados: ");
    // The employees first, then the record.
    c.listas.cuando = RecordFormConfig::CargaOpciones::AntesDelRegistro;
    c.listas.leer = [&empleados] { return opcionesEmpleados(empleados); };
    // An empty text means that nothing is missing. The employee is checked only on create, because
    // on edit the menu is locked, and it comes before the dates: a blank create form first reports
    // "Seleccione empleado".
    c.guardado.precheck = [edicion, fechas = std::move(fechas)](const Json& v) {
        if (!edicion && fieldOrNull(v, "empleado_id").is_null()) return QStringLiteral("Seleccione empleado");
        return fechas(v);
    };
}

RecordField diaDeEmpleado(std::string clave, QString etiqueta) {
    RecordField f{RecordField::Kind::Tile, std::move(clave), std::move(etiqueta)};
    f.marcador = QStringLiteral("Seleccione");
    f.aniosRango = 5;
    return f;
}

}  // namespace rrhh_formularios

// `config` must declare a choice field `empleado_id`, as formularioDeEmpleado does, because the
// menu is used without a null check.
FormularioConEmpleado::FormularioConEmpleado(RecordFormConfig config, std::optional<qint64> id,
                                       std::optional<qint64> empleadoRuta, QWidget* parent)
    : RecordFormScreen(std::move(config), id, parent), empleadoRuta_(empleadoRuta) {
    ChoiceField* menu = choice("empleado_id");
    if (id) menu->setEnabled(false);
    connect(this, &RecordFormScreen::opcionesCargadas, this, [this, menu](const Json& l) {
        menu->setEntries(contratos_screens::entradasEmpleados(fieldOrNull(l, "empleados"), true));
        if (!empleadoRuta_) return;
        // The route's employee is compared with the entries as an integer, so an id that no entry
        // holds leaves the menu unchanged.
        for (const ChoiceField::Entry& e : menu->entries())
            if (e.value == Json(*empleadoRuta_)) menu->setValue(e.value);
    });
    // The stored id may come as text: "5" becomes the integer 5, while a value that is no whole
    // number clears the menu.
    connect(this, &RecordFormScreen::registroCargado, this, [menu](const Json& r) {
        const std::optional<qint64> empleado = rrhh_formularios::enteroDeTexto(fieldOrNull(r, "empleado_id"));
        menu->setValue(empleado ? Json(*empleado) : Json());
    });
}

#include "moc_rrhh_formularios.cpp"
