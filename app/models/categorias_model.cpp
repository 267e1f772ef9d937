/*
 * Reads and writes a product category through the strict shared readers, so a bad id or name stops
 * the read instead of turning into a default value.
 */
#include "models/categorias_model.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace categorias_model {

Categoria Categoria::fromJson(const Json& json) {
    constexpr const char* rec = "Categoria";
    requireObject(json, rec);
    Categoria c;
    c.id = requireIntegerText(json, "id", rec);
    c.nombre = requireText(json, "nombre", rec);
    c.descripcion = optionalText(json, "descripcion", rec);
    return c;
}

Json Categoria::toJson() const {
    return Json{{"id", id}, {"nombre", toJsonValue(nombre)}, {"descripcion", toJsonValue(descripcion)}};
}

}  // namespace categorias_model
