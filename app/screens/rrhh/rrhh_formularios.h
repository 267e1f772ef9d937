#pragma once

// What the attendance, vacation and contract forms share: the employees they offer and
// how a related employee is named.

#include <functional>
#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "widgets/records/record_form_screen.h"

class EmpleadosService;
struct RecordListConfig;

namespace rrhh_formularios {

// Every employee (default order, no filters), read 200 a page to the last page
// (lookup::todasLasPaginas), with text keys. Failures, and a reply that holds no list of
// records, reach the caller.
QCoro::Task<Json> cargarEmpleados(EmpleadosService& empleados);
// The same as a form's option lists: {"empleados": […]}.
QCoro::Task<Json> opcionesEmpleados(EmpleadosService& empleados);
// An `empleado` object's `nombre`, else `name`, else `nombres` (the first that holds a
// value), as text; empty for anything else.
QString nombreEmpleado(const Json& empleado);
// A value's text read as a whole number ("5" and 5 give 5; 5.0, "5.5" and null give none).
std::optional<qint64> enteroDeTexto(const Json& value);

// What the payroll lists of an employee's records (attendance, vacations, contracts) add
// to their family's: optionally of one employee (`empleadoId`, with the filter card, the
// employee named by `etiqueta`), the empty text in a card, both scroll bars always shown,
// and the first columns: "ID" and "Empleado" (by `etiqueta`).
void listaDeEmpleado(RecordListConfig& c, std::optional<qint64> empleadoId,
                     std::function<QString(const Json&)> etiqueta);

// What the forms of an employee's attendance and vacations (FormularioConEmpleado) add to
// their family's: the employee menu `empleado_id` ("Empleado *", on edit "Empleado") and
// then `campos`; the employees read before the record ("Error cargando empleados: "); a
// neutral edit success; a create without an employee refused ("Seleccione empleado"),
// then `fechas` tells what the dates lack.
void formularioDeEmpleado(RecordFormConfig& c, EmpleadosService& empleados, bool edicion, QList<RecordField> campos,
                          std::function<QString(const Json&)> fechas);
// A date tile of those forms: "Seleccione" while empty, five years either side.
RecordField diaDeEmpleado(std::string clave, QString etiqueta);

}  // namespace rrhh_formularios

// A record form with the employee menu `empleado_id` over opcionesEmpleados: its entries
// "Ana (#5)" or "Empleado #6" (ids other than 0), the route's employee chosen when listed
// (create); on edit the menu is disabled and holds the record's `empleado_id`
// (enteroDeTexto), listed or not, so that an employee the list does not hold stays (its
// menu then shows no name).
class FormularioConEmpleado : public RecordFormScreen {
    Q_OBJECT
protected:
    FormularioConEmpleado(RecordFormConfig config, std::optional<qint64> id, std::optional<qint64> empleadoRuta,
                       QWidget* parent);

private:
    std::optional<qint64> empleadoRuta_;
};
