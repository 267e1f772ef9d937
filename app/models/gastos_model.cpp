/*
 * Converts an expense and its nested supplier, customer and branch between JSON and structs.
 * Gastos::fromMap reads the scalar fields tolerantly and passes each nested object to its own
 * type's reader; toMap mirrors it, and toJson is that map dumped as text. Unset optionals of the
 * expense are left out of the output rather than written as null.
 */
#include "models/gastos_model.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace gastos_model {

namespace {
constexpr const char* kGastoRecord = "Gasto";

// Null and missing both give nullptr, meaning the expense has no such record; anything else that
// is not an object throws, so a non-null result can go straight to a reader.
const Json* gastoInnerObject(const Json& json, const char* key) {
    const Json* v = field(json, key);
    if (v && !v->is_object()) fail(kGastoRecord, key, QStringLiteral("objeto"), *v);
    return v;
}

void putIf(Json& out, const char* key, const std::optional<qint64>& v) {
    if (v) out[key] = *v;
}
void putIf(Json& out, const char* key, const std::optional<QString>& v) {
    if (v) out[key] = v->toStdString();
}

// Used by toString: a blank stands between date and time, unlike in isoText, and `Z` marks UTC
// values.
QString gastoShowDate(const std::optional<QDateTime>& d) {
    if (!d) return QStringLiteral("null");
    QString out = d->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (d->timeSpec() == Qt::UTC) out += QLatin1Char('Z');
    return out;
}
}  // namespace

Proveedor Proveedor::fromMap(const Json& json) {
    requireObject(json, "Proveedor de gasto");
    // The braces fill the members by position, so this order must follow their declaration in the
    // struct.
    return {tolerantInteger(field(json, "id")), tolerantText(field(json, "nombre")),
            tolerantText(field(json, "categoria"))};
}

Json Proveedor::toMap() const {
    Json out = Json::object();
    putIf(out, "id", id);
    putIf(out, "nombre", nombre);
    putIf(out, "categoria", categoria);
    return out;
}

Sucursal Sucursal::fromMap(const Json& json) {
    requireObject(json, "Sucursal de gasto");
    return {tolerantInteger(field(json, "id")), tolerantText(field(json, "nombre"))};
}

Json Sucursal::toJson() const {
    Json out = Json::object();
    putIf(out, "id", id);
    putIf(out, "nombre", nombre);
    return out;
}

Gastos Gastos::fromMap(const Json& json) {
    requireObject(json, kGastoRecord);
    Gastos g;
    g.id = tolerantInteger(field(json, "id"));
    // An unreadable date leaves `fecha` unset. A text with an offset is stored in UTC:
    // "2024-05-01T10:00:00-06:00" becomes 16:00 UTC, which toMap writes as
    // "2024-05-01T16:00:00.000Z".
    if (const Json* f = field(json, "fecha")) g.fecha = parseIsoDateTime(textForm(*f));
    g.descripcion = tolerantText(field(json, "descripcion")).value_or(QString());
    // Takes a number or a numeric text, so "12.50" gives 12.5; an unreadable amount becomes 0, the
    // same as a missing one.
    g.monto = tolerantReal(field(json, "monto")).value_or(0.0);
    g.usuarioId = tolerantInteger(field(json, "usuario_id"));
    g.comprobante = tolerantText(field(json, "comprobante"));
    g.metodoPago = tolerantText(field(json, "metodo_pago"));
    g.proveedorId = tolerantInteger(field(json, "proveedor_id"));
    g.clienteId = tolerantInteger(field(json, "cliente_id"));
    g.sucursalId = tolerantInteger(field(json, "sucursal_id"));
    if (const Json* p = gastoInnerObject(json, "proveedor")) g.proveedor = Proveedor::fromMap(*p);
    if (const Json* c = gastoInnerObject(json, "cliente")) g.cliente = clientes_model::Cliente::fromJson(*c);
    if (const Json* s = gastoInnerObject(json, "sucursal")) g.sucursal = Sucursal::fromMap(*s);
    return g;
}

Json Gastos::toMap() const {
    Json out = Json::object();
    putIf(out, "id", id);
    if (fecha) out["fecha"] = isoText(*fecha).toStdString();
    out["descripcion"] = descripcion.toStdString();
    out["monto"] = monto;
    putIf(out, "usuario_id", usuarioId);
    putIf(out, "comprobante", comprobante);
    putIf(out, "metodo_pago", metodoPago);
    putIf(out, "proveedor_id", proveedorId);
    putIf(out, "cliente_id", clienteId);
    putIf(out, "sucursal_id", sucursalId);
    if (proveedor) out["proveedor"] = proveedor->toMap();
    if (cliente) out["cliente"] = cliente->toJson();
    if (sucursal) out["sucursal"] = sucursal->toJson();
    return out;
}

std::string Gastos::toJson() const { return toMap().dump(); }

QString Gastos::toString() const {
    // All eight values go into one arg call, which replaces the markers in a single pass; chained
    // calls would also expand a `%5` typed inside the description.
    return QStringLiteral("Gastos(id: %1, fecha: %2, descripcion: %3, monto: %4, usuarioId: %5, proveedorId: %6, "
                          "clienteId: %7, sucursalId: %8)")
        .arg(showOptional(id), gastoShowDate(fecha), descripcion, showReal(monto), showOptional(usuarioId),
             showOptional(proveedorId), showOptional(clienteId), showOptional(sucursalId));
}

}  // namespace gastos_model
