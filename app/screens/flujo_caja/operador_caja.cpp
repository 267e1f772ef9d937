/*
 * Works out which cash register a user operates and which branch and register a flow list is
 * limited to. leerCajasDeSucursal fetches the registers, and primeraCajaOperada picks the first
 * one whose responsible person matches the user by employee or by user id. Ids are compared as
 * text, so a number and a string holding the same digits are equal.
 */
#include "screens/flujo_caja/operador_caja.h"

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/json_cast.h"
#include "models/json_readers.h"
#include "services/cajas_service.h"

namespace operador_caja {

namespace {

QString textoId(const Json& v) {
    if (v.is_null()) return {};
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    return json_readers::textForm(v);
}

}  // namespace

// The order matters: responsable_id on the register goes first, then id inside responsable, then
// empleado_id. The result is empty when none of them holds a value.
QString responsableEmpleadoId(const Json& caja) {
    const Json& directo = fieldOrNull(caja, "responsable_id");
    if (!directo.is_null()) return textoId(directo);
    const Json& responsable = fieldOrNull(caja, "responsable");
    if (!responsable.is_object()) return {};
    const Json& id = fieldOrNull(responsable, "id");
    if (!id.is_null()) return textoId(id);
    return textoId(fieldOrNull(responsable, "empleado_id"));
}

// Either match is enough. The employee test may fail, or be skipped for a user without an employee
// id, and the user id test still runs.
bool _usuarioPuedeOperarCaja(const User& user, const Json& caja) {
    if (user.empleadoId) {
        const QString responsable = responsableEmpleadoId(caja);
        if (!responsable.isEmpty() && responsable == QString::number(*user.empleadoId)) return true;
    }
    const Json& responsable = fieldOrNull(caja, "responsable");
    if (user.id && responsable.is_object()) {
        const Json& usuario = fieldOrNull(responsable, "usuario_id");
        if (!usuario.is_null() && textoId(usuario) == QString::number(*user.id)) return true;
    }
    return false;
}

std::optional<QString> primeraCajaOperada(const User& user, const Json& cajas) {
    if (!cajas.is_array()) return std::nullopt;
    const Json vacia = Json::object();
    for (const Json& entrada : cajas) {
        const Json& caja = entrada.is_object() ? entrada : vacia;
        if (!_usuarioPuedeOperarCaja(user, caja)) continue;
        const Json& id = fieldOrNull(caja, "id");
        // The search ends at the first match even if it has no id; later registers are not tried.
        if (id.is_null()) return std::nullopt;
        return textoId(id);
    }
    return std::nullopt;
}

// For anyone but an administrator the chosen branch is ignored; "all" likewise means no filter.
std::optional<QString> Alcance::sucursalFiltro(bool admin) const {
    if (!admin || sucursal == QStringLiteral("all")) return std::nullopt;
    return sucursal;
}

std::optional<qint64> Alcance::cajaAsignadaId() const {
    const QString asignada = cajaAsignada.value_or(QString());
    if (asignada.isEmpty()) return std::nullopt;
    return json_readers::parseInteger(asignada);
}

// Failures derived from std::exception are returned as text in error, with reply left at its
// default, so callers can tell them from an empty list. On success the list is wrapped as an
// object under "data".
QCoro::Task<CajasDeSucursal> leerCajasDeSucursal(CajasService& cajas, std::optional<qint64> sucursalId) {
    std::optional<QString> sucursal;
    if (sucursalId) sucursal = QString::number(*sucursalId);
    CajasDeSucursal leidas;
    try {
        // Every page: the user's register may be past the first.
        auto read = cajas.todasLasCajas(sucursal, 500);
        leidas.reply = Json{{"data", co_await std::move(read)}};
    } catch (const std::exception& e) {
        leidas.error = QStringLiteral("Error al obtener cajas: ") + apiErrorText(e);
    }
    co_return leidas;
}

}  // namespace operador_caja
