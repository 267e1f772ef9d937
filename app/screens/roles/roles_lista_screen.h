#pragma once

// The roles and the permission catalogue: local lists of the record kit, loaded whole and
// searched on screen (the text in lower case, not trimmed, in the name or the
// description, or the id's text exactly), a table with "Total: n <noun>" from 800 px and
// cards with a "Filtros" panel below.

#include "widgets/records/record_members.h"

class RolesPermisosService;

namespace roles_screens {
RecordListConfig roles(RolesPermisosService& service);
RecordListConfig permisos(RolesPermisosService& service);
// Whether a role or permission passes the search as typed.
bool coincide(const Json& row, const QString& typed);
}  // namespace roles_screens

// "/roles": "Editar rol" for "roles.editar" (there is no role view); the new form and the
// editor open on top, the list loading again when they leave.
using RolesScreen = RecordLista<&roles_screens::roles>;

// "/permisos": the permission catalogue, read-only.
using PermisosScreen = RecordLista<&roles_screens::permisos>;
