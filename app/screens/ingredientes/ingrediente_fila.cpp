/*
 * Reads the ingredient, its id and its unit out of a stock row, turning to a second field where
 * the first is null.
 */
#include "screens/ingredientes/ingrediente_fila.h"

#include "core/json_cast.h"
#include "models/json_readers.h"
#include "screens/stock/stock_dialog_support.h"

namespace sds = stock_dialog_support;

namespace ingrediente_fila {

const Json& ingrediente(const Json& row) {
    // The function returns a reference, so the fallback has to outlive the call; one static empty
    // object serves all rows.
    static const Json kEmpty = Json::object();
    const Json& value = fieldOrNull(row, "ingrediente");
    return value.is_object() ? value : kEmpty;
}

qint64 ingredienteId(const Json& row) {
    const Json& ing = ingrediente(row);
    // Only a null `id` leads to `ingrediente_id`; an `id` that is present but unreadable does not.
    if (!fieldOrNull(ing, "id").is_null()) return sds::intFrom(ing, "id");
    return sds::intFrom(row, "ingrediente_id");
}

QString unidadCorta(const Json& ing) {
    const Json& unidad = fieldOrNull(ing, "unidades");
    const Json& simbolo = fieldOrNull(unidad, "simbolo");
    if (!simbolo.is_null()) return json_readers::textOrEmpty(simbolo);
    return json_readers::textOrEmpty(fieldOrNull(unidad, "nombre"));
}

QString sufijoUnidad(const QString& unidad) { return unidad.isEmpty() ? QString() : QStringLiteral(" ") + unidad; }

}  // namespace ingrediente_fila
