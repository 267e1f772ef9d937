#pragma once

// Public face of the cash-flow screens: the register list finds the register a user
// operates through it.

#include <optional>

#include <QString>

#include "core/json.h"

struct User;

// Who operates a cash register: its responsible employee, or the user linked to its
// responsible person. One rule for the flow list and the opening screen.
namespace operador_caja {

// The responsible employee's id as text: `responsable_id`, else the `id` and then the
// `empleado_id` of the `responsable` object; empty when none is given.
QString responsableEmpleadoId(const Json& caja);

// The user's employee id equals the responsible employee id, or the user's id equals the
// `usuario_id` of `responsable`; both compared as text.
bool _usuarioPuedeOperarCaja(const User& user, const Json& caja);

// The first register of the list the user operates (entries that are no object count as
// empty ones): its `id` as text, none when it is null or nothing matched.
std::optional<QString> primeraCajaOperada(const User& user, const Json& cajas);

}  // namespace operador_caja
