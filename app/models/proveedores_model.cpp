/*
 * Reads a supplier with its purchase and expense summaries, writes them back, and compares and
 * hashes suppliers. Proveedor::fromMap hands each list entry to Compra::fromMap or Gasto::fromMap,
 * so one bad entry fails the whole supplier. Ids and amounts are read tolerantly and become none
 * when they do not parse, whereas most texts are strict. Equality and hashCode must cover the same
 * fields for hashed containers to work.
 */
#include "models/proveedores_model.h"

#include <QHash>

#include "models/json_readers.h"

using namespace json_readers;

namespace proveedores_model {

namespace {

// None gets a fixed value of its own, so two suppliers that both lack a field get the same
// contribution from it.
template <class T>
std::size_t hashOf(const std::optional<T>& v) {
    return v ? static_cast<std::size_t>(qHash(*v)) : std::size_t{0x9e3779b9u};
}
}  // namespace

Compra Compra::fromMap(const Json& json) {
    constexpr const char* rec = "Compra de proveedor";
    requireObject(json, rec);
    // The braces fill the members by position, so this order must match the declaration order in
    // the struct; swapping the two ids would still compile.
    return {tolerantInteger(field(json, "id")), tolerantInteger(field(json, "proveedor_id")),
            tolerantReal(field(json, "monto")), optionalText(json, "fecha", rec)};
}

Json Compra::toMap() const {
    return Json{{"id", toJsonValue(id)},
                {"proveedor_id", toJsonValue(proveedorId)},
                {"monto", toJsonValue(monto)},
                {"fecha", toJsonValue(fecha)}};
}
std::string Compra::toJson() const { return toMap().dump(); }

Gasto Gasto::fromMap(const Json& json) {
    constexpr const char* rec = "Gasto de proveedor";
    requireObject(json, rec);
    return {tolerantInteger(field(json, "id")), tolerantInteger(field(json, "proveedor_id")),
            tolerantReal(field(json, "monto")), optionalText(json, "descripcion", rec),
            optionalText(json, "fecha", rec)};
}

Json Gasto::toMap() const {
    return Json{{"id", toJsonValue(id)},
                {"proveedor_id", toJsonValue(proveedorId)},
                {"monto", toJsonValue(monto)},
                {"descripcion", toJsonValue(descripcion)},
                {"fecha", toJsonValue(fecha)}};
}
std::string Gasto::toJson() const { return toMap().dump(); }

Proveedor Proveedor::fromMap(const Json& json) {
    constexpr const char* rec = "Proveedor";
    requireObject(json, rec);
    Proveedor p;
    p.id = tolerantInteger(field(json, "id"));
    // A number here throws, while `categoria` below accepts one as text: 5 becomes "5".
    p.nombre = optionalText(json, "nombre", rec).value_or(QString());
    p.categoria = tolerantText(field(json, "categoria"));
    p.rtn = optionalText(json, "rtn", rec);
    p.telefono = optionalText(json, "telefono", rec);
    p.email = optionalText(json, "email", rec);
    p.direccion = optionalText(json, "direccion", rec);
    // A missing or null list stays none and an empty one stays empty; toMap keeps them apart as
    // null and [].
    p.compras = readRecordList<Compra>(json, "compras", "Proveedor");
    p.gastos = readRecordList<Gasto>(json, "gastos", "Proveedor");
    return p;
}

Json Proveedor::toMap() const {
    Json out = Json::object();
    out["id"] = toJsonValue(id);
    out["nombre"] = nombre.toStdString();
    out["categoria"] = toJsonValue(categoria);
    out["rtn"] = toJsonValue(rtn);
    out["telefono"] = toJsonValue(telefono);
    out["email"] = toJsonValue(email);
    out["direccion"] = toJsonValue(direccion);
    out["compras"] = writeRecordList(compras);
    out["gastos"] = writeRecordList(gastos);
    return out;
}

std::string Proveedor::toJson() const { return toMap().dump(); }

QString Proveedor::toString() const {
    return QStringLiteral("Proveedor(id: %1, nombre: %2, categoria: %3, rtn: %4, telefono: %5, email: %6, "
                          "direccion: %7, compras: %8, gastos: %9)")
        .arg(showOptional(id), nombre, showOptional(categoria), showOptional(rtn), showOptional(telefono),
             showOptional(email), showOptional(direccion), countOf(compras), countOf(gastos));
}

bool Proveedor::operator==(const Proveedor& o) const {
    // None equals only none, so a supplier with no `rtn` differs from one whose `rtn` is an empty
    // text.
    return id == o.id && nombre == o.nombre && categoria == o.categoria && rtn == o.rtn && telefono == o.telefono &&
           email == o.email && direccion == o.direccion;
}

std::size_t Proveedor::hashCode() const {
    // Exclusive or ignores position and cancels equal pairs: with `email` and `direccion` both
    // none, their values cancel to 0. Different suppliers may therefore share a hash, and
    // operator== decides between them. A field added here must also be compared there, or equal
    // suppliers could hash differently.
    return hashOf(id) ^ static_cast<std::size_t>(qHash(nombre)) ^ hashOf(categoria) ^ hashOf(rtn) ^
           hashOf(telefono) ^ hashOf(email) ^ hashOf(direccion);
}

}  // namespace proveedores_model
