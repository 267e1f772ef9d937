#include "screens/ingredientes/export_ingredientes_dialog.h"

#include "documents/export_service.h"
#include "services/ingredientes_service.h"

ExportIngredientesDialog::ExportIngredientesDialog(QWidget* screen, IngredientesService& service, QString sucursal,
                                                   QString tipo, QString busqueda)
    : ExportDialog(screen, setup(service, std::move(sucursal), std::move(tipo), std::move(busqueda))) {}

ExportIngredientesDialog* ExportIngredientesDialog::show(QWidget* screen, IngredientesService& service,
                                                         QString sucursal, QString tipo, QString busqueda) {
    auto* dialog = new ExportIngredientesDialog(screen, service, sucursal, tipo, busqueda);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

ExportDialog::Setup ExportIngredientesDialog::setup(IngredientesService& service, QString sucursal, QString tipo,
                                                    QString busqueda) {
    Setup s;
    s.titulo = QStringLiteral("Exportar Ingredientes");
    s.texto = QStringLiteral("Los ingredientes se exportarán ordenados por existencias (menor a mayor).");
    s.prefijo = QStringLiteral("Ingredientes_");
    s.vacio = QStringLiteral("No hay ingredientes para exportar");
    s.errorFetch = QStringLiteral("Error al exportar ingredientes: ");
    s.fetchFallback = QStringLiteral("No se pudieron obtener los ingredientes");
    IngredientesService* svc = &service;
    s.fetch = [svc, busqueda, sucursal, tipo] { return svc->obtenerIngredientesExport(busqueda, sucursal, tipo); };
    s.write = [](Formato formato, QString name, Json rows) -> QCoro::Task<std::optional<QString>> {
        if (formato == Formato::CSV) return ExportService::exportIngredientesToCSV(std::move(rows), std::move(name));
        return ExportService::exportIngredientesToExcel(std::move(rows), std::move(name));
    };
    return s;
}
