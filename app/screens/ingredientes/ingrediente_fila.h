#pragma once

// Readings of an ingredient stock row (one ingredient at one branch) shared by the
// ingredient list and its dialogs.

#include <QString>

#include "core/json.h"

namespace ingrediente_fila {

// The row's `ingrediente`, an empty object when it is missing or not one.
const Json& ingrediente(const Json& row);
// `ingrediente` → `id`, else the row's `ingrediente_id`, read from its text as an
// integer; 0 when it is not one ("5.0" included).
qint64 ingredienteId(const Json& row);
// The unit's `simbolo`, else its `nombre` (an empty `simbolo` stays empty).
QString unidadCorta(const Json& ingrediente);
// " <unit>" when there is a unit, else nothing.
QString sufijoUnidad(const QString& unidad);

}  // namespace ingrediente_fila
