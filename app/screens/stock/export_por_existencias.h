#pragma once

// Public face of the stock screens: the product and ingredient exports say what they do
// through it.

#include <QString>

#include "widgets/export_dialog.h"

namespace export_por_existencias {

// What the export of a list ordered by stock says for `plural` ("Productos"): "Exportar
// Productos", its ordering, the files "Productos_<date>", "No hay productos para
// exportar" and its failure texts. The list adds its own fetch.
ExportDialog::Setup setup(const QString& plural);

}  // namespace export_por_existencias
