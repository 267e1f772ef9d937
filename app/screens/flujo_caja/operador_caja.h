#pragma once

// Public face of the cash-flow screens: the register list finds the register a user
// operates, and what the list covers for that user, through it.

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"

class CajasService;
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

// What the register list and the flow list cover for the signed-in user: an administrator
// filters by branch, anyone else sees only the register he or she works at.
struct Alcance {
    QString sucursal = QStringLiteral("all");
    Json sucursales = Json::array();
    std::optional<QString> cajaAsignada;
    // Why the user's register could not be read (an outage is not "no register"); empty
    // after a good read.
    QString errorLectura;

    // The branch an administrator's read asks for: none for "all", nor for anyone else.
    std::optional<QString> sucursalFiltro(bool admin) const;
    // The register a non-administrator's read is limited to; none while none is assigned
    // (the list then reads nothing).
    std::optional<qint64> cajaAsignadaId() const;
};

// The registers of the user's branch (every branch without one), the first 500, read to
// find the register the user works at: the reply, or why the read failed ("Error al
// obtener cajas: ...").
struct CajasDeSucursal {
    Json reply;
    QString error;
};
QCoro::Task<CajasDeSucursal> leerCajasDeSucursal(CajasService& cajas, std::optional<qint64> sucursalId);

}  // namespace operador_caja
