#pragma once

// Public face of the attributes: the product form picks a stored attribute through it.

#include <QList>
#include <QString>

#include "widgets/searchable_select_field.h"

namespace atributo_select {

// The picker of a stored attribute under `label`, offering `options`: "Selecciona un
// atributo" while none is chosen, "Buscar atributo..." to search, "No hay atributos
// registrados" without any. The caller adds the choice and what a change does.
SearchableSelectField::Params params(const QString& label, QList<SearchableSelectOption> options);

}  // namespace atributo_select
