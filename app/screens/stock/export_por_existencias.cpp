/*
 * Derives each text of the export dialog from one plural noun, keeping its capital in the title
 * and file prefix.
 */
#include "screens/stock/export_por_existencias.h"

namespace export_por_existencias {

ExportDialog::Setup setup(const QString& plural) {
    // The noun is lowercased because it falls inside sentences: "Productos" gives "No hay
    // productos para exportar".
    const QString nombre = plural.toLower();
    ExportDialog::Setup s;
    s.titulo = QStringLiteral("Exportar ") + plural;
    s.texto = QStringLiteral("Los %1 se exportarán ordenados por existencias (menor a mayor).").arg(nombre);
    s.prefijo = plural + QLatin1Char('_');
    s.vacio = QStringLiteral("No hay %1 para exportar").arg(nombre);
    s.errorFetch = QStringLiteral("Error al exportar %1: ").arg(nombre);
    s.fetchFallback = QStringLiteral("No se pudieron obtener los %1").arg(nombre);
    return s;
}

}  // namespace export_por_existencias
