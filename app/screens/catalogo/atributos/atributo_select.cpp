/*
 * Builds the settings of a searchable attribute picker from fixed texts; the options arrive by
 * value and are moved in, sparing a second copy.
 */
#include "screens/catalogo/atributos/atributo_select.h"

namespace atributo_select {

SearchableSelectField::Params params(const QString& label, QList<SearchableSelectOption> options) {
    SearchableSelectField::Params p;
    p.label = label;
    p.hint = QStringLiteral("Selecciona un atributo");
    p.searchHint = QStringLiteral("Buscar atributo...");
    p.emptyText = QStringLiteral("No hay atributos registrados");
    p.options = std::move(options);
    return p;
}

}  // namespace atributo_select
