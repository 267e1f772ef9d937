/*
 * Converts a branch, with its nested CAI, expense and product lists, between JSON and structs.
 * Sucursal::fromMap passes the lists to readRecordList with the element type, and toMap sends them
 * back through writeRecordList; toJson is built on toMap. Ids and amounts go through the tolerant
 * readers, while texts and lists go through readers that are given the record's name for their
 * errors.
 */
#include "models/sucursales_model.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace sucursales_model {

// The braces fill the members in the order the struct declares them. `id` and `sucursalId` have
// the same type, so swapping them in the header would still compile and exchange the values.
Cai Cai::fromMap(const Json& json) {
    requireObject(json, "Cai de sucursal");
    return {tolerantInteger(field(json, "id")), optionalText(json, "codigo", "Cai de sucursal"),
            tolerantInteger(field(json, "sucursal_id"))};
}

Json Cai::toMap() const {
    // Each inner pair starts with a string, which is what makes the JSON library build an object
    // here and not an array of arrays.
    return Json{{"id", toJsonValue(id)}, {"codigo", toJsonValue(codigo)}, {"sucursal_id", toJsonValue(sucursalId)}};
}

Gasto Gasto::fromMap(const Json& json) {
    requireObject(json, "Gasto de sucursal");
    return {tolerantInteger(field(json, "id")), optionalText(json, "descripcion", "Gasto de sucursal"),
            tolerantReal(field(json, "monto")), tolerantInteger(field(json, "sucursal_id"))};
}

Json Gasto::toMap() const {
    return Json{{"id", toJsonValue(id)},
                {"descripcion", toJsonValue(descripcion)},
                {"monto", toJsonValue(monto)},
                {"sucursal_id", toJsonValue(sucursalId)}};
}

// The member order differs from Gasto: here `sucursal_id` comes before the amount, so the two
// initialisers cannot be copied from one another.
Producto Producto::fromMap(const Json& json) {
    requireObject(json, "Producto de sucursal");
    return {tolerantInteger(field(json, "id")), optionalText(json, "nombre", "Producto de sucursal"),
            tolerantInteger(field(json, "sucursal_id")), tolerantReal(field(json, "precio"))};
}

Json Producto::toMap() const {
    return Json{{"id", toJsonValue(id)},
                {"nombre", toJsonValue(nombre)},
                {"sucursal_id", toJsonValue(sucursalId)},
                {"precio", toJsonValue(precio)}};
}

Sucursal Sucursal::fromMap(const Json& json) {
    constexpr const char* rec = "Sucursal";
    requireObject(json, rec);
    Sucursal s;
    s.id = tolerantInteger(field(json, "id"));
    // The name is the one text that is not optional: after reading, a missing name and an empty
    // one look the same.
    s.nombre = optionalText(json, "nombre", rec).value_or(QString());
    s.direccion = optionalText(json, "direccion", rec);
    s.telefono = optionalText(json, "telefono", rec);
    s.email = optionalText(json, "email", rec);
    s.cai = readRecordList<Cai>(json, "cai", rec);
    s.gastos = readRecordList<Gasto>(json, "gastos", rec);
    s.productos = readRecordList<Producto>(json, "productos", rec);
    return s;
}

Json Sucursal::toMap() const {
    Json out = Json::object();
    out["id"] = toJsonValue(id);
    out["nombre"] = toJsonValue(nombre);
    out["direccion"] = toJsonValue(direccion);
    out["telefono"] = toJsonValue(telefono);
    out["email"] = toJsonValue(email);
    out["cai"] = writeRecordList(cai);
    out["gastos"] = writeRecordList(gastos);
    out["productos"] = writeRecordList(productos);
    return out;
}

// Without an indent argument, dump writes compact text on a single line.
std::string Sucursal::toJson() const { return toMap().dump(); }

// All eight values go into one arg call, which replaces the markers in a single pass. With chained
// calls, a name containing "%3" would itself be filled in.
QString Sucursal::toString() const {
    return QStringLiteral("Sucursal(id: %1, nombre: %2, direccion: %3, telefono: %4, email: %5, cai: %6, "
                          "gastos: %7, productos: %8)")
        .arg(showOptional(id), nombre, showOptional(direccion), showOptional(telefono), showOptional(email),
             countOf(cai), countOf(gastos), countOf(productos));
}

}  // namespace sucursales_model
