#pragma once

// The attendance records: a local list (optionally of one employee, with the filter card),
// the create and edit forms (no title bar of their own: a heading; the date and the two
// time tiles) and the view with "Cerrar"; each the record kit configured for "/asistencias".

#include <optional>

#include "screens/rrhh/rrhh_formularios.h"
#include "widgets/records/record_members.h"

class AsistenciasService;
class EmpleadosService;

namespace asistencias_screens {
RecordListConfig lista(AsistenciasService& service, std::optional<qint64> empleadoId);
RecordFormConfig formulario(AsistenciasService& service, EmpleadosService& empleados, bool edicion);
RecordViewConfig detalle(AsistenciasService& service);

// The list's employee label: the `empleado` object's `nombre`, else `name`, else `nombres`.
QString empleadoLabel(const Json& row);
// The list's "Fecha": "dd/MM/yyyy" of a date that reads, else the text trimmed.
QString fechaLabel(const Json& row);
// The list's "Entrada" and "Salida": "-" when missing or blank; a time that reads
// (record_values::parseTime) in the Spanish short form ("8:30"); anything else, a time
// outside the day included ("25:70"), trimmed as it came.
QString horaLabel(const Json& value);
}  // namespace asistencias_screens

class AsistenciasScreen : public RecordListScreen {
    Q_OBJECT
public:
    AsistenciasScreen(AsistenciasService& service, const SessionView& session, std::optional<qint64> empleadoId,
                      QWidget* parent = nullptr);
};

class CrearAsistenciaScreen : public FormularioConEmpleado {
    Q_OBJECT
public:
    CrearAsistenciaScreen(AsistenciasService& service, EmpleadosService& empleados, std::optional<qint64> empleadoId,
                          QWidget* parent = nullptr)
        : FormularioConEmpleado(asistencias_screens::formulario(service, empleados, false), std::nullopt, empleadoId,
                                parent) {}
};

class EditarAsistenciaScreen : public FormularioConEmpleado {
    Q_OBJECT
public:
    EditarAsistenciaScreen(AsistenciasService& service, EmpleadosService& empleados, qint64 id,
                           QWidget* parent = nullptr)
        : FormularioConEmpleado(asistencias_screens::formulario(service, empleados, true), id, std::nullopt, parent) {}
};

using VerAsistenciaScreen = RecordVer<&asistencias_screens::detalle>;
