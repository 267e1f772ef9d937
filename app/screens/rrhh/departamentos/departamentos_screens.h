#pragma once

// The departments: a local list with the narrow layout (the "Filtros" card and cards with
// their menu below 800 px), the create and edit forms with the "Activo" switch, and the
// view with the department's positions; each the record kit configured for "/departamentos".

#include "widgets/records/record_members.h"
#include "widgets/records/record_textos.h"

class DepartamentosService;

namespace departamentos_screens {
RecordListConfig lista(DepartamentosService& service);
RecordFormConfig formulario(DepartamentosService& service);
RecordViewConfig detalle(DepartamentosService& service);
// ¿Seguro que deseas eliminar "Ventas"?, or without a name ¿Seguro que deseas eliminar?
QString preguntaEliminar(const QString& nombre);
// The entries of `puestos` (none when it is no list).
int cantidadPuestos(const Json& departamento);

// What the department and position screens are alike, each with its record's payroll
// texts (`nombre`). The list: local, "Nuevo", "Ver" and the others as icons, the narrow
// layout, "Sin puestos", "Error al eliminar: ", the search trimmed, the "ID" column first
// ("-" without one), each card titled by `nombre`, else "Puesto #" and the id.
void listaOrganizacion(RecordListConfig& c, const RecordNombre& nombre);
// The forms: "Editar Puesto" (no id), "Error al crear: " and "Error al actualizar: ";
// their "Nombre" (required) and "Descripción (opcional)" on three lines, sent as none
// when empty.
void formularioOrganizacion(RecordFormConfig& c, const RecordNombre& nombre);
RecordField campoNombre();
RecordField campoDescripcion();
std::optional<QString> descripcionDe(const Json& values);
// The view "Ver Puesto": no "Volver", "No se encontró el puesto", a card 800 px wide
// headed by `nombre`, else "Puesto".
void detalleOrganizacion(RecordViewConfig& c, const RecordNombre& nombre);
}  // namespace departamentos_screens

using DepartamentosScreen = RecordLista<&departamentos_screens::lista>;
using CrearDepartamentoScreen = RecordCrear<&departamentos_screens::formulario>;
using EditarDepartamentoScreen = RecordEditar<&departamentos_screens::formulario>;
using VerDepartamentoScreen = RecordVer<&departamentos_screens::detalle>;
