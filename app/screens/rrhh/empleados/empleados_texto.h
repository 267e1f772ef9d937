#pragma once

// What the employee screens read out of an employee record and the lookup tables, and how
// they word a failed call, apart from the widgets.

#include <exception>

#include <QColor>
#include <QList>
#include <QString>

#include "core/json.h"
#include "widgets/choice_field.h"

namespace empleados_texto {

// The member's text as received, empty when missing or null.
QString texto(const Json& record, const char* key);
// `nombre`, then a blank and `apellido` when that is present; "-" when nothing results.
QString nombreCompleto(const Json& record);
// `identidad`, else `dni`; "-" when empty.
QString identidad(const Json& record);
// The `nombre` of the `sucursal` object; "-" when there is none.
QString sucursal(const Json& record);
// The member's text, "-" when empty.
QString oGuion(const Json& record, const char* key);
// `estado`, or "Sin estado" when empty.
QString estado(const Json& record);
// The state chip's colour: "Activo" green, "Inactivo" grey, "Suspendido" orange, any
// other text (compared exactly) blue-grey.
QColor colorEstado(const QString& estado);

// The options of the lookup lists, each valued by its `id` as text (empty when missing):
// branches labelled by `nombre` else "Sucursal <id>", departments by `nombre` else
// "Departamento <id>", users by `name`, `nombre`, else `nombre_completo`.
QList<ChoiceField::Entry> entradasSucursales(const Json& sucursales);
QList<ChoiceField::Entry> entradasDepartamentos(const Json& departamentos);
QList<ChoiceField::Entry> entradasUsuarios(const Json& usuarios);
// The user entries of the lookup tables: each object as it came, anything else an entry
// whose `id` and `name` are both the item's text; none when `usuarios` is no list.
Json usuariosDe(const Json& tablas);
// A lookup list of the tables: missing or null gives an empty list; with `estricto` any
// other value that is no list throws (the list's filters), else it gives an empty list.
Json listaDe(const Json& tablas, const char* key, bool estricto);

// The label a backend field key is named by in a message; any other key unchanged.
QString labelForField(const QString& key, bool edicion);
// The text of a failed employee call: a 422 names the first field with a message (or
// gives the reply's trimmed `message`); anything else is worded by apiErrorMessage with
// the fallback. An error that is no HTTP error gives its own text, else the fallback.
QString friendlyError(const std::exception& error, const QString& fallback, bool edicion);

}  // namespace empleados_texto
