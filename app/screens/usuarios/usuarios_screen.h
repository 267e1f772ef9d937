#pragma once

// The tenant's users, 15 to a page: a record-kit list with a table from 800 px of width,
// cards with their menu and chips below, and the ways into a user's detail, its edit form
// and the create form.

#include "widgets/records/record_members.h"

class UsersService;

struct RecordNombre;

namespace usuarios_screens {
// The user's noun, which the list and the form take their texts and route from.
extern const RecordNombre kUsuarioNombre;
RecordListConfig lista(UsersService& service);
}  // namespace usuarios_screens

using UsuariosScreen = RecordLista<&usuarios_screens::lista>;
