/*
 * Reads a brand from JSON and writes it back; a bad `id` fails the read of an object, and since it
 * is parsed from its text form, 7 and "7" pass while 7.0 throws.
 */
#include "models/marcas_model.h"

#include "models/json_readers.h"

using namespace json_readers;

namespace marcas_model {

Marca Marca::fromJson(const Json& json) {
    constexpr const char* rec = "Marca";
    requireObject(json, rec);
    Marca m;
    m.id = requireIntegerText(json, "id", rec);
    m.nombre = tolerantText(field(json, "nombre")).value_or(QString());
    m.descripcion = tolerantText(field(json, "descripcion"));
    return m;
}

Json Marca::toJson() const {
    return Json{{"id", id}, {"nombre", toJsonValue(nombre)}, {"descripcion", toJsonValue(descripcion)}};
}

}  // namespace marcas_model
