#pragma once

// The vacation requests: a local list (optionally of one employee, with the filter card),
// the create and edit forms (the employee fixed on edit; the comment cleared when
// emptied) and the view with the dates as stored; each the record kit configured for
// "/vacaciones".

#include <optional>

#include "screens/rrhh/rrhh_formularios.h"
#include "widgets/records/record_form_screen.h"
#include "widgets/records/record_list_screen.h"
#include "widgets/records/record_view_screen.h"

class EmpleadosService;
class VacacionesService;

namespace vacaciones_screens {
RecordListConfig lista(VacacionesService& service, std::optional<qint64> empleadoId);
RecordFormConfig formulario(VacacionesService& service, EmpleadosService& empleados, bool edicion);
RecordViewConfig detalle(VacacionesService& service, qint64 id);

// The request's employee: the `empleado` object's `nombre`, else `name`, else `nombres`.
QString empleadoLabel(const Json& row);
// A date of the list: "dd/MM/yyyy" (a zoned value in UTC), else the text trimmed.
QString fechaLabel(const Json& row, const char* key);
}  // namespace vacaciones_screens

class VacacionesScreen : public RecordListScreen {
    Q_OBJECT
public:
    VacacionesScreen(VacacionesService& service, const SessionView& session, std::optional<qint64> empleadoId,
                     QWidget* parent = nullptr);
};

class CrearVacacionScreen : public FormularioConEmpleado {
    Q_OBJECT
public:
    CrearVacacionScreen(VacacionesService& service, EmpleadosService& empleados, std::optional<qint64> empleadoId,
                        QWidget* parent = nullptr)
        : FormularioConEmpleado(vacaciones_screens::formulario(service, empleados, false), std::nullopt, empleadoId,
                                parent) {}
};

class EditarVacacionScreen : public FormularioConEmpleado {
    Q_OBJECT
public:
    EditarVacacionScreen(VacacionesService& service, EmpleadosService& empleados, qint64 id, QWidget* parent = nullptr)
        : FormularioConEmpleado(vacaciones_screens::formulario(service, empleados, true), id, std::nullopt, parent) {}
};

class VerVacacionScreen : public RecordViewScreen {
    Q_OBJECT
public:
    VerVacacionScreen(VacacionesService& service, qint64 id, QWidget* parent = nullptr)
        : RecordViewScreen(vacaciones_screens::detalle(service, id), id, parent) {}
};
