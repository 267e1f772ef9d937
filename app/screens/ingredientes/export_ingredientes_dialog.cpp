/*
 * Gives the shared export dialog what is particular to ingredients. setup() takes the common texts
 * and options and adds a fetch step, which asks the service for the rows matching the filters and
 * pairs them with a writer for CSV or Excel. The constructor only passes that setup to the base
 * class, which drives the fetching and writing.
 */
#include "screens/ingredientes/export_ingredientes_dialog.h"

#include "documents/export_service.h"
#include "screens/stock/export_por_existencias.h"
#include "services/ingredientes_service.h"

ExportIngredientesDialog::ExportIngredientesDialog(QWidget* screen, IngredientesService& service, QString sucursal,
                                                   QString tipo, QString busqueda)
    : ExportDialog(screen, setup(service, std::move(sucursal), std::move(tipo), std::move(busqueda))) {}

ExportIngredientesDialog* ExportIngredientesDialog::show(QWidget* screen, IngredientesService& service,
                                                         QString sucursal, QString tipo, QString busqueda) {
    auto* dialog = new ExportIngredientesDialog(screen, service, sucursal, tipo, busqueda);
    // The dialog deletes itself on closing, so the returned pointer is valid only until then and
    // must not be deleted by the caller.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

namespace {

// The filters are parameters by value, so they live in the coroutine across the await; the service
// is a bare pointer and must outlive the request.
QCoro::Task<ExportDialog::Fetched> fetchIngredientExport(IngredientesService* svc, QString busqueda, QString sucursal,
                                                         QString tipo) {
    QCoro::Task<Json> request = svc->obtenerIngredientesExport(busqueda, sucursal, tipo);
    Json rows = co_await std::move(request);
    // Worked out before `rows` is moved from below. A reply that is no array counts as empty too.
    const bool empty = !rows.is_array() || rows.empty();
    co_return ExportDialog::fetched(std::move(rows), empty, [](ExportDialog::Formato formato, QString name, Json list) {
        if (formato == ExportDialog::Formato::CSV)
            return ExportService::exportIngredientesToCSV(std::move(list), std::move(name));
        return ExportService::exportIngredientesToExcel(std::move(list), std::move(name));
    });
}

}  // namespace

ExportDialog::Setup ExportIngredientesDialog::setup(IngredientesService& service, QString sucursal, QString tipo,
                                                    QString busqueda) {
    Setup s = export_por_existencias::setup(QStringLiteral("Ingredientes"));
    IngredientesService* svc = &service;
    s.fetch = [svc, busqueda, sucursal, tipo] { return fetchIngredientExport(svc, busqueda, sucursal, tipo); };
    return s;
}

#include "moc_export_ingredientes_dialog.cpp"
