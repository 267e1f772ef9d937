/*
 * Supplies the product-specific parts of a generic export dialog. The static setup takes the
 * shared stock-export setup and installs a fetch callback holding the list's four filters. When
 * that callback runs, a coroutine awaits the matching rows from the service and returns them with
 * an empty flag and a writer that saves them in the chosen format.
 */
#include "screens/productos/lista/exportar_productos_dialog.h"

#include "documents/export_service.h"
#include "screens/stock/export_por_existencias.h"
#include "services/productos_service.h"

namespace {

// A free coroutine with by-value parameters: the filters are copied into its frame, so they stay
// valid across the await even if the callback that started it is gone.
QCoro::Task<ExportDialog::Fetched> fetchProductExport(ProductosService* svc, QString busqueda, QString categoria,
                                                      QString marca, QString sucursal) {
    QCoro::Task<ProductExportTable> request = svc->obtenerProductosExport(busqueda, categoria, marca, sucursal);
    ProductExportTable rows = co_await std::move(request);
    // Read before the move below; inside the same call the table might already have been moved
    // from when it is asked.
    const bool empty = rows.empty();
    co_return ExportDialog::fetched(std::move(rows), empty,
                                    [](ExportDialog::Formato formato, QString name, ProductExportTable table) {
                                        // Any format other than CSV is written as Excel.
                                        if (formato == ExportDialog::Formato::CSV)
                                            return ExportService::exportProductosToCSV(std::move(name), std::move(table));
                                        return ExportService::exportProductosToExcel(std::move(name), std::move(table));
                                    });
}

}  // namespace

ExportProductosDialog::ExportProductosDialog(QWidget* screen, ProductosService& service, QString busqueda,
                                             QString categoria, QString marca, QString sucursal)
    : ExportDialog(screen, setup(service, std::move(busqueda), std::move(categoria), std::move(marca),
                                 std::move(sucursal))) {}

ExportProductosDialog* ExportProductosDialog::show(QString busqueda, QString categoria, QString marca,
                                                   QString sucursal, QWidget* screen, ProductosService& service) {
    auto* dialog = new ExportProductosDialog(screen, service, busqueda, categoria, marca, sucursal);
    // The dialog deletes itself on closing, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

ExportDialog::Setup ExportProductosDialog::setup(ProductosService& service, QString busqueda, QString categoria,
                                                 QString marca, QString sucursal) {
    Setup s = export_por_existencias::setup(QStringLiteral("Productos"));
    // Only the address is kept, so the service must outlive the fetch callback.
    ProductosService* svc = &service;
    s.fetch = [svc, busqueda, categoria, marca, sucursal] {
        return fetchProductExport(svc, busqueda, categoria, marca, sucursal);
    };
    return s;
}

#include "moc_exportar_productos_dialog.cpp"
