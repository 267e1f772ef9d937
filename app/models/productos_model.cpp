/*
 * Builds a product from loosely typed JSON and writes it out under one fixed set of keys. Each
 * plain field is looked up with field or firstField, which give nullptr for a missing or null key,
 * and then converted by a tolerant reader that yields a default or none. The inner catalogue
 * records go through innerObject and their own readers, whose exceptions reach the caller, so a
 * brand without an id loses the whole product.
 */
#include "models/productos_model.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace productos_model {

namespace {
constexpr const char* kProductoRecord = "Producto";

// Returns nullptr for a missing or null key, so the caller leaves that record none; a value of
// another kind, such as a list, throws here with the key's name.
const Json* innerObject(const Json& json, const char* key) {
    const Json* v = field(json, key);
    if (v && !v->is_object()) fail(kProductoRecord, key, QStringLiteral("objeto"), *v);
    return v;
}
}  // namespace

qint64 Producto::asInt(const Json* value) {
    if (!value || value->is_null()) return 0;
    return tolerantInteger(value).value_or(0);
}

double Producto::asDouble(const Json* value) {
    if (!value || value->is_null()) return 0;
    return tolerantReal(value).value_or(0.0);
}

// A JSON boolean is taken directly and the rest is compared as text, so 1 and " SI " are true,
// while 2, 1.0 (text "1.0") and unknown words are false.
bool Producto::asBool(const Json* value) {
    if (!value || value->is_null()) return false;
    if (value->is_boolean()) return value->get<bool>();
    const QString t = textForm(*value).trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes") ||
           t == QLatin1String("si");
}

QString Producto::asString(const Json* value) {
    // Null must be caught before textForm, which would turn it into the word "null".
    if (!value || value->is_null()) return {};
    return textForm(*value);
}

Producto Producto::fromJson(const Json& json) {
    requireObject(json, kProductoRecord);
    Producto p;
    p.id = asInt(field(json, "id"));
    p.nombre = asString(field(json, "nombre"));
    p.descripcion = tolerantText(field(json, "descripcion"));
    p.codigoBarra = asString(firstField(json, {"codigo_barra", "codigoBarra", "barcode"}));
    p.imagen = tolerantText(field(json, "imagen"));
    p.foto = tolerantText(field(json, "foto"));
    p.marcaId = asDouble(firstField(json, {"marca_id", "marcaId"}));
    p.precioCompra = asDouble(firstField(json, {"precio_compra", "precioCompra"}));
    p.precio = asDouble(field(json, "precio"));
    // The retail price comes last as a fallback: {"precio": 50} gives 50. The key is chosen before
    // its value is converted, so a wholesale price of 0 or "x" gives 0, not the retail price.
    p.precioMayorista = asDouble(firstField(json, {"precio_mayorista", "precioMayorista", "precio"}));
    p.unidadId = asInt(firstField(json, {"unidad_id", "unidadId"}));
    p.sucursalId = asInt(firstField(json, {"sucursal_id", "sucursalId"}));
    if (const Json* v = firstField(json, {"impuesto_id", "impuestoId"})) p.impuestoId = asInt(v);
    p.tipo = asString(field(json, "tipo"));
    p.existencias = asDouble(firstField(json, {"existencias", "stock"}));
    // Has to follow the reads of `tipo` and `existencias`. Any one sign is enough: a false flag
    // with a stock of -1 still gives true, while an absent stock reads as 0 and does not count.
    p.sinLimite = asBool(firstField(json, {"sin_limite", "sinLimite"})) ||
                  p.tipo.toLower() == QLatin1String("servicio") || p.existencias == -1.0;
    p.categoriaId = asInt(firstField(json, {"categoria_id", "categoriaId"}));
    p.acumulaPuntos = asBool(firstField(json, {"acumula_puntos", "acumulaPuntos"}));
    // Tested before converting, because asDouble gives 0 for absence and a missing commission
    // would look like a commission of 0.
    if (const Json* v = field(json, "comision")) p.comision = asDouble(v);
    if (const Json* v = field(json, "proveedor_id")) p.proveedorId = asInt(v);
    if (const Json* v = field(json, "proveedor"); v && v->is_object()) p.proveedor = *v;
    if (const Json* v = innerObject(json, "impuestos")) p.impuestos = impuesto_model::Impuesto::fromJson(*v);
    if (const Json* v = innerObject(json, "marcas")) p.marcas = marcas_model::Marca::fromJson(*v);
    if (const Json* v = innerObject(json, "categorias")) p.categorias = categorias_model::Categoria::fromJson(*v);
    if (const Json* v = innerObject(json, "sucursales")) p.sucursales = sucursales_model::Sucursal::fromMap(*v);
    return p;
}

Json Producto::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["nombre"] = toJsonValue(nombre);
    out["descripcion"] = toJsonValue(descripcion);
    out["codigo_barra"] = toJsonValue(codigoBarra);
    // When both pictures are set, `foto` wins and `imagen` is not written.
    out["foto"] = toJsonValue(foto ? foto : imagen);
    out["marca_id"] = marcaId;
    out["precio_compra"] = precioCompra;
    out["precio"] = precio;
    out["precio_mayorista"] = precioMayorista;
    out["unidad_id"] = unidadId;
    out["sucursal_id"] = sucursalId;
    out["impuesto_id"] = toJsonValue(impuestoId);
    out["tipo"] = toJsonValue(tipo);
    out["existencias"] = existencias;
    out["sin_limite"] = sinLimite;
    out["categoria_id"] = categoriaId;
    out["acumula_puntos"] = acumulaPuntos;
    out["comision"] = toJsonValue(comision);
    out["proveedor_id"] = toJsonValue(proveedorId);
    out["proveedor"] = proveedor ? *proveedor : Json();
    out["impuestos"] = impuestos ? impuestos->toJson() : Json();
    out["marcas"] = marcas ? marcas->toJson() : Json();
    out["categoria"] = categorias ? categorias->toJson() : Json();
    out["sucursales"] = sucursales ? sucursales->toMap() : Json();
    return out;
}

}  // namespace productos_model
