#pragma once

// The departments: a local list with the narrow layout (the "Filtros" card and cards with
// their menu below 800 px), the create and edit forms with the "Activo" switch, and the
// view with the department's positions; each the record kit configured for "/departamentos".

#include "widgets/records/record_members.h"

class DepartamentosService;

namespace departamentos_screens {
RecordListConfig lista(DepartamentosService& service);
RecordFormConfig formulario(DepartamentosService& service);
RecordViewConfig detalle(DepartamentosService& service);
// ¿Seguro que deseas eliminar "Ventas"?, or without a name ¿Seguro que deseas eliminar?
QString preguntaEliminar(const QString& nombre);
// The entries of `puestos` (none when it is no list).
int cantidadPuestos(const Json& departamento);

// The department and position forms' "Nombre" (required) and "Descripción (opcional)" on
// three lines, sent as none when empty.
RecordField campoNombre();
RecordField campoDescripcion();
std::optional<QString> descripcionDe(const Json& values);
}  // namespace departamentos_screens

using DepartamentosScreen = RecordLista<&departamentos_screens::lista>;
using CrearDepartamentoScreen = RecordCrear<&departamentos_screens::formulario>;
using EditarDepartamentoScreen = RecordEditar<&departamentos_screens::formulario>;
using VerDepartamentoScreen = RecordVer<&departamentos_screens::detalle>;
